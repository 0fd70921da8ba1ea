// The stage flow: the controller of one attempt at one stage, once per game scene. It owns the
// play state every in-game component consults (isPlayable, buttonPlayable, cameraMode,
// menuMode), the attempt's clock, coins and keys, and the four sequences of a stage: the start,
// the end at the goal (with scoring, records and the result panel), the respawn after a death
// and the full restart. It also decides when an interstitial advertisement is shown.
#pragma once

#include <vector>

#include "core/singleton_component.h"
#include "engine/scene/registry.h"

class Interstitial;

class StageManager : public SingletonComponent<StageManager> {
  public:
    // --- The attempt, read by the HUD and the in-game components -------------------------------
    int stage = 1;                // 1 to 5, taken from the layout's StageData at each start
    float time = 0;               // play time of the attempt; runs only while isPlayable
    float resultTime = 0;         // time, frozen at the goal
    int coin = 0;                 // coins taken (a big coin counts 10)
    int resultCoin = 0;           // coin, frozen at the goal: what was scored and is shown
    bool goalReached = false;     // the goal broke: nothing picked up counts any more
    int keyCount = 0;             // keys in hand
    bool isPlayable = false;      // the player may act and the clock runs
    bool buttonPlayable = false;  // the menu and camera buttons may react
    bool cameraMode = false;      // the camera view is open
    bool menuMode = false;        // the pause menu is open
    std::vector<eng::ObjectRef> backGroundList;  // one background per stage, in stage order
    // Frames since play first opened in this attempt (0 until then; a restart starts again):
    // the recorded run's positions and the ghost count frames by it.
    int playFrames = 0;
    // A kept run is being watched (or the title's demo plays): nothing of it is saved, no
    // record, flag, unlock, best run or advertisement comes of it.
    bool replaying = false;
    // The saved best time (whole seconds) before the last clear; 5999 when there was none.
    int previousBestTime = 5999;
    // The last clear was played slowed (the game speed assist): its result says so.
    bool runAssisted = false;

    // --- The stage flow's own state (public so content configures it and tests read it) --------
    int timeScore = 0;
    int coinScore = 0;
    int totalScore = 0;
    int timeLimit = 600;      // seconds, from StageData
    float coinScoreRate = 1;  // score per coin, from StageData
    int evaluate = 0;         // rank of the finished attempt: 4 SS, 3 S, 2 A, 1 B, 0 C
    int score_rankSS = 600;   // lowest totals for each rank, copied from the save-data keeper
    int score_rankS = 400;
    int score_rankA = 300;
    int score_rankB = 200;
    eng::ObjectRef resultTimeLine;  // the result presentation, hidden until the goal
    eng::ObjectRef reviveObjects;   // "ReviveObjects", found on start
    std::vector<eng::ObjectRef> reviveObjectsChildrens;  // its descendants, collected on start
    eng::TemplateRef breakEffect;                        // the burst left where the player dies
    eng::ObjectRef resultButton_1;  // result control in the ordinary case (back to stage select)
    eng::ObjectRef resultButton_2;  // shown instead while the story continues (the next button)
    eng::Ref<Interstitial> interstitial;

    void onLoad() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Prepares and starts an attempt: the stage's parameters, the background, fresh counters,
    // the music, then the start sequence that opens play.
    void StageStart();
    // The player broke into the goal: close play, score, save the records, show the result.
    void StageEnd();
    // The player died: back to the last checkpoint, keeping clock, coins and keys. Only while
    // play is open; any other time it does nothing.
    void Respawn();
    // Full restart of the stage behind the cover, with an interstitial on the way.
    void Restart();
    // Shows the prepared interstitial if it has loaded, then releases it.
    void ShowInterstitial();

    // Scoring of a finished attempt, in the game's rules: the whole seconds left under the time
    // limit, the coins times their rate (rounded down), and the rank of the total.
    struct RankLine {
        int ss, s, a, b;
    };
    struct Scores {
        int timeScore, coinScore, totalScore, evaluate;
    };
    static Scores ScoreAttempt(float time, int coin, int timeLimit, float coinScoreRate,
                               RankLine line);

  private:
    void GetStageRankLine();
    void NoteAssists(int wholeSeconds);
    void UpdateRecords(int wholeSeconds);
    void SaveScoreData(int stageNum);
    void ShowStageBackground();

    eng::Sequence StartSequence();
    eng::Sequence EndSequence();
    eng::Sequence RespawnSequence();
    eng::Sequence RestartSequence();

    bool playOpened_ = false;
};
