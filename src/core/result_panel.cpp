// The result panel's texts, grade colours and its count-up sequence.
#include "core/result_panel.h"

#include <algorithm>
#include <cmath>

#include "core/next_rank.h"
#include "core/rank_letter.h"
#include "core/scene_names.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"

namespace {

// Each score reaches its value in at most this many steps.
constexpr float kStepDivisor = 20;
// At no more than 20 steps, the waits of one phase add up to 0.6 at most, whatever the score.
constexpr float kStepWait = 0.03f;
constexpr float kPhasePause = 0.3f;

eng::Rgba rgb255(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
            static_cast<float>(b) / 255.0f, 1};
}

}  // namespace

std::string ResultPanel::ClockText(float seconds) {
    // 65.9 gives floor(1.098) = 1 minute and floor(5.9) = 5 seconds, padded to "1:05".
    const float minutes = std::floor(seconds / 60.0f);
    const float secs = std::floor(std::fmod(seconds, 60.0f));
    const std::string secText = std::to_string(static_cast<long long>(secs));
    return std::to_string(static_cast<long long>(minutes)) + ":" +
           (secs < 10 ? "0" + secText : secText);
}

std::string ResultPanel::RaceText(int differenceSeconds) {
    // The sign is taken off first because ClockText rounds down: -3 handed to it directly would
    // floor to -1 minute and break the text.
    const int size = differenceSeconds < 0 ? -differenceSeconds : differenceSeconds;
    const char* sign = differenceSeconds < 0 ? "\u2212" : differenceSeconds > 0 ? "+" : "\u00b1";
    return sign + ClockText(static_cast<float>(size));
}

void ResultPanel::SetRaceText(float resultTime, int previousBestSeconds) {
    constexpr int kNoBest = 5999;
    eng::Text* text = raceText.get();
    if (!text) return;
    // With no best to race, the text is emptied instead of left alone, so a difference from an
    // earlier clear can't stay on the panel.
    if (previousBestSeconds >= kNoBest || previousBestSeconds < 0) {
        text->text.clear();
        return;
    }
    // The best is held in whole seconds, so the clear is floored before subtracting: 41.9 against
    // 41 is a tie and reads "±0:00" in the neutral colour, not a loss.
    const int difference = static_cast<int>(std::floor(resultTime)) - previousBestSeconds;
    text->text = RaceText(difference);
    text->color = difference < 0   ? rgb255(30, 170, 70)
                  : difference > 0 ? rgb255(225, 50, 50)
                                   : rgb255(29, 42, 85);
}

void ResultPanel::SetNextRankText(int totalScore, int ss, int s, int a, int b) {
    // The braces fill RankLine by position, so the order ss, s, a, b has to match its own.
    if (eng::Text* text = nextRankText.get()) text->text = NextRankText(totalScore, {ss, s, a, b});
}

void ResultPanel::SetScore(float resultTime, int timeScore, int jemNum, int jemScore,
                           int totalScore) {
    // Only stores the values. SetNumText and the count-up read them later, so this has to run
    // before either.
    _resultTime = resultTime;
    _timeScore = timeScore;
    _jemNum = jemNum;
    _jemScore = jemScore;
    _totalScore = totalScore;
}

void ResultPanel::SetNumText() {
    timeNumText->text = ClockText(_resultTime);
    jemNumText->text = "×" + std::to_string(_jemNum);
}

void ResultPanel::SetScoreTextZero() {
    // The counters go back to zero along with the texts because CountPhase goes on from the
    // counter's present value; left at the old target, a second count-up would end without a step.
    timeScoreCount = 0;
    jemScoreCount = 0;
    totalScoreCount = 0;
    timeScoreText->text = std::to_string(timeScoreCount);
    jemScoreText->text = std::to_string(jemScoreCount);
    scoreNumText->text = std::to_string(totalScoreCount);
}

void ResultPanel::SetGradeText(int evaluate) {
    // Gold for the two top ranks; anything below B reads as C.
    const eng::Rgba byRank[] = {rgb255(207, 207, 207), rgb255(0, 255, 127), rgb255(255, 20, 147),
                                rgb255(255, 215, 0), rgb255(255, 215, 0)};
    // RankLetter returns nullptr outside 0 to 4, so this check guards both the text and the colour
    // index below. The colour table needs one entry for each letter.
    int rank = RankLetter(evaluate) ? evaluate : 0;
    gradeText->text = RankLetter(rank);
    gradeText->color = byRank[rank];
}

void ResultPanel::ScoreCountUp() {
    // CountUp runs on as a sequence over later frames; the caller must not expect the final scores
    // in the texts when this returns.
    startSequence(CountUp());
}

eng::Sequence ResultPanel::CountUp() {
    countSound_ = find(names::sound::CountLoop)->getComponent<eng::AudioSource>();
    countSound_->Play();
    // The phases are awaited in turn, so the total starts only after the time and coin scores have
    // landed. The sound stops before each pause, which keeps the gaps silent.
    co_await CountPhase(timeScoreCount, _timeScore, timeScoreText, false);
    countSound_->Stop();
    co_await eng::wait(kPhasePause);
    countSound_->Play();
    co_await CountPhase(jemScoreCount, _jemScore, jemScoreText, true);
    countSound_->Stop();
    co_await eng::wait(kPhasePause);
    countSound_->Play();
    co_await CountPhase(totalScoreCount, _totalScore, scoreNumText, false);
    countSound_->Stop();
    // Let go once the count is over, so hiding the panel later doesn't stop a sound it no longer
    // plays.
    countSound_ = {};
}

eng::Sequence ResultPanel::CountPhase(int& count, int target, const eng::Ref<eng::Text>& text,
                                      bool logEachStep) {
    // The step is worked out in float and rounded up, so 21 counts 2, 4, ..., 20, 21.
    const int step = static_cast<int>(std::ceil(static_cast<float>(target) / kStepDivisor));
    // A target of 0 never enters the loop, and the text keeps the "0" from SetScoreTextZero. The
    // cap to the target makes the last step land exactly.
    while (count < target) {
        count = std::min(count + step, target);
        text->text = std::to_string(count);
        if (logEachStep) eng::log::info("ジェムスコア！");
        co_await eng::wait(kStepWait);
    }
}

void ResultPanel::onDisable() {
    // The reference is set only while CountUp is under way; at other times get() gives nothing and
    // there is no sound to stop.
    if (eng::AudioSource* sound = countSound_.get()) sound->Stop();
    countSound_ = {};
}

ENG_REGISTER(ResultPanel, t) {
    t.field("timeNumText", &ResultPanel::timeNumText)
        .field("timeScoreText", &ResultPanel::timeScoreText)
        .field("jemNumText", &ResultPanel::jemNumText)
        .field("jemScoreText", &ResultPanel::jemScoreText)
        .field("scoreNumText", &ResultPanel::scoreNumText)
        .field("gradeText", &ResultPanel::gradeText)
        .field("raceText", &ResultPanel::raceText)
        .field("nextRankText", &ResultPanel::nextRankText);
    t.op("SetNumText", &ResultPanel::SetNumText)
        .op("SetScoreTextZero", &ResultPanel::SetScoreTextZero)
        .op("SetGradeText", &ResultPanel::SetGradeText)
        .op("ScoreCountUp", &ResultPanel::ScoreCountUp);
}
