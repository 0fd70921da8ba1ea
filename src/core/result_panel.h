// The result panel shown after a cleared stage: the clear time and the coin count at once, the
// grade in its colour, then the three scores counted up from zero one after the other with a
// looping counting sound.
#pragma once

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"

class ResultPanel : public eng::Component {
  public:
    eng::Ref<eng::Text> timeNumText;    // "1:05"
    eng::Ref<eng::Text> timeScoreText;  // counted up
    eng::Ref<eng::Text> jemNumText;     // "×12"
    eng::Ref<eng::Text> jemScoreText;   // counted up
    eng::Ref<eng::Text> scoreNumText;   // the total, counted up
    eng::Ref<eng::Text> gradeText;      // "SS" to "C", coloured by rank
    // The race against the best before this clear: "−0:03" in green when faster, "+0:02" in
    // red when slower; empty when there was no best. Optional: a panel without it shows none.
    eng::Ref<eng::Text> raceText;
    // What the next rank up needs, "Next: A at 560"; empty at SS. Optional like the race.
    eng::Ref<eng::Text> nextRankText;

    float _resultTime = 0;
    int _timeScore = 0;
    int _jemNum = 0;
    int _jemScore = 0;
    int _totalScore = 0;
    int timeScoreCount = 0;
    int jemScoreCount = 0;
    int totalScoreCount = 0;

    void SetScore(float resultTime, int timeScore, int jemNum, int jemScore, int totalScore);
    void SetNumText();
    void SetScoreTextZero();
    void SetGradeText(int evaluate);
    // The clear's whole seconds against `previousBestSeconds` (5999: none, nothing shown).
    void SetRaceText(float resultTime, int previousBestSeconds);
    void SetNextRankText(int totalScore, int ss, int s, int a, int b);
    // "−0:03", "+0:02" or "±0:00" for a difference in whole seconds.
    static std::string RaceText(int differenceSeconds);
    // Starts the count-up and returns at once.
    void ScoreCountUp();

    // A panel hidden in the middle of its count-up (a restart) silences the counting sound.
    void onDisable() override;

    // "m:ss" with whole minutes and two-digit seconds, rounded down.
    static std::string ClockText(float seconds);

  private:
    eng::Sequence CountUp();
    eng::Sequence CountPhase(int& count, int target, const eng::Ref<eng::Text>& text,
                             bool logEachStep);
    eng::Ref<eng::AudioSource> countSound_;
};
