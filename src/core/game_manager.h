// The save-data keeper: everything the game remembers between runs (the cleared-stage marker,
// the best records of the five stages, the story flags, the operation type and the two volume
// levels), mirrored in the persistent store. Created with the first scene and kept alive across
// scene loads, so every scene finds it through Instance.
#pragma once

#include "core/singleton_component.h"
#include "engine/audio/mixer_controls.h"

class GameManager : public SingletonComponent<GameManager> {
  public:
    int clearStage = 0;

    int time_stage1 = 0, jem_stage1 = 0, score_stage1 = 0, rank_stage1 = 0;
    int rankSS_stage1 = 0, rankS_stage1 = 0, rankA_stage1 = 0, rankB_stage1 = 0;
    int time_stage2 = 0, jem_stage2 = 0, score_stage2 = 0, rank_stage2 = 0;
    int rankSS_stage2 = 0, rankS_stage2 = 0, rankA_stage2 = 0, rankB_stage2 = 0;
    int time_stage3 = 0, jem_stage3 = 0, score_stage3 = 0, rank_stage3 = 0;
    int rankSS_stage3 = 0, rankS_stage3 = 0, rankA_stage3 = 0, rankB_stage3 = 0;
    int time_stage4 = 0, jem_stage4 = 0, score_stage4 = 0, rank_stage4 = 0;
    int rankSS_stage4 = 0, rankS_stage4 = 0, rankA_stage4 = 0, rankB_stage4 = 0;
    int time_stage5 = 0, jem_stage5 = 0, score_stage5 = 0, rank_stage5 = 0;
    int rankSS_stage5 = 0, rankS_stage5 = 0, rankA_stage5 = 0, rankB_stage5 = 0;

    bool openingViewed = false;
    bool endingViewed = false;
    bool thankYouViewed = false;
    int operationType = 0;   // 0: launch along the drag, 1: pull (launch against it)
    int bgmVolume = 5;       // 0 to 5
    int seVolume = 5;        // 0 to 5
    int spokenLanguage = 0;  // language::Code (core/language.h), chosen at start-up

    eng::AudioMixerRef _audioMixer;

    void start() override;
    // Reads everything again from the store, after a save carried from another machine took
    // its place: the records, the story flags, the settings and the mixer's volumes.
    void ReloadSave();

    // Sets the mixer's music or sound-effect volume from a linear gain (level × 0.2 + 0.001).
    void ChangeBGMVolume(float vol);
    void ChangeSEVolume(float vol);

    // The per-stage fields by stage number (1 to 5); nullptr outside that range.
    struct StageRecord {
        int* time;
        int* jem;
        int* score;
        int* rank;
        int* rankSS;
        int* rankS;
        int* rankA;
        int* rankB;
    };
    std::optional<StageRecord> stageRecord(int stage);

  private:
    float ConvertVolume2dB(float volume);
    void Make0Data();
    void LoadData();
};
