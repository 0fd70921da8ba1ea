// The stage flow's calls and its four sequences. Every object it drives is looked up by name
// at the moment of use; a missing one is a content error that is logged once and skipped, so a
// scene without a stage layout still runs (it only logs what it misses).
#include "core/stage_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/interstitial.h"
#include "core/assists.h"
#include "core/fade_panel.h"
#include "core/game_manager.h"
#include "core/get_all_children.h"
#include "core/play_sound.h"
#include "core/result_panel.h"
#include "core/run_recorder.h"
#include "core/scene_names.h"
#include "core/stage_data.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/platform/browser.h"
#include "engine/scene/world.h"
#include "player/camera_move.h"
#include "player/move_controller.h"
#include "player/player_icon.h"
#include "stage_objects/death_transition.h"
#include "stage_objects/enemy_boss.h"
#include "ui/key_counter.h"

namespace {

// The burst left where the player died clears itself away, as every spawned break effect does.
constexpr float kBreakEffectLifetime = 3;
// The player's sprite at full size.
constexpr float kIconScale = 8;
// The saved time of a stage never cleared.
constexpr int kNoBestTime = 5999;

// The component T on `obj`. When the object or the component is missing, the handle reports
// it (one log line) and comes back empty, so the caller skips the step.
template <class T>
eng::Ref<T> componentOf(const eng::ObjectRef& obj) {
    eng::Ref<T> c = obj->template getComponent<T>();
    if (!c) (void)&*c;
    return c;
}

template <class T>
eng::Ref<T> componentOn(const eng::Component& who, std::string_view objectName) {
    return componentOf<T>(who.find(objectName));
}

void setGoalPose(const eng::ObjectRef& icon, bool on) {
    if (auto animator = componentOf<eng::Animator>(icon)) animator->setBool(names::param::Goal, on);
}

}  // namespace

StageManager::Scores StageManager::ScoreAttempt(float time, int coin, int timeLimit,
                                                float coinScoreRate, RankLine line) {
    Scores s{};
    const int wholeSeconds = static_cast<int>(std::floor(time));
    s.timeScore = std::max(timeLimit - wholeSeconds, 0);
    const float coinValue = coinScoreRate * static_cast<float>(coin);  // single precision
    s.coinScore = static_cast<int>(std::floor(coinValue));
    s.totalScore = s.timeScore + s.coinScore;
    if (s.totalScore >= line.ss)
        s.evaluate = 4;
    else if (s.totalScore >= line.s)
        s.evaluate = 3;
    else if (s.totalScore >= line.a)
        s.evaluate = 2;
    else if (s.totalScore >= line.b)
        s.evaluate = 1;
    else
        s.evaluate = 0;
    return s;
}

void StageManager::onLoad() {
    SingletonComponent<StageManager>::onLoad();
    // Time runs at its own pace from the scene's first physics step, whatever the last scene
    // left it at (a pause, the goal's slow motion): a stage then plays the same every time.
    eng::time().timeScale = 1;
    const assists::Settings assisted = assists::Current();
    eng::time().gameSpeed = assisted.gameSpeedPercent / 100.0f;  // the stage alone is slowed
    eng::log::debug(assists::Described(assisted));
}

void StageManager::start() {
    reviveObjects = find(names::object::ReviveObjects);
    reviveObjectsChildrens = GetAllChildren::GetAll(*reviveObjects);
    StageStart();
}

void StageManager::update() {
    if (isPlayable) time += eng::time().deltaTime();
    if (playOpened_) ++playFrames;
}

void StageManager::StageStart() {
    eng::time().timeScale = 1;
    if (auto data = componentOn<StageData>(*this, names::object::StageData)) {
        stage = data->stageNum;
        timeLimit = data->timeLimit;
        coinScoreRate = data->coinScoreRate;
    }
    GetStageRankLine();
    ShowStageBackground();
    time = 0;
    coin = 0;
    resultCoin = 0;
    goalReached = false;
    keyCount = 0;
    playFrames = 0;
    playOpened_ = false;
    if (auto keys = componentOn<KeyCounter>(*this, names::object::KeyIcon)) keys->SetKeyIcon();
    // Music that already plays goes on; music stopped at the goal starts again.
    if (auto bgm = componentOn<eng::AudioSource>(*this, names::object::BGM);
        bgm && !bgm->isPlaying())
        bgm->Play();
    if (auto camera = componentOn<CameraMove>(*this, names::object::MainCamera))
        camera->cameraStop = false;
    startSequence(StartSequence());
}

void StageManager::onDestroy() {
    eng::platform::keepScreenOn(false);  // the stage left, by any way, for the select or title
    eng::time().gameSpeed = 1;
}

void StageManager::ShowStageBackground() {
    for (const auto& background : backGroundList) background->setActive(false);
    const int index = stage - 1;
    if (index < 0 || index >= static_cast<int>(backGroundList.size())) {
        eng::log::error(describe() + ": backGroundList has no background for stage " +
                        std::to_string(stage));
        return;
    }
    backGroundList[static_cast<size_t>(index)]->setActive(true);
}

void StageManager::GetStageRankLine() {
    if (stage < 1 || stage > 5) return;
    auto keeper = GameManager::Instance();
    if (!keeper) return;  // reported by Instance; the thresholds in force stay
    GameManager::StageRecord r = *keeper->stageRecord(stage);
    score_rankSS = *r.rankSS;
    score_rankS = *r.rankS;
    score_rankA = *r.rankA;
    score_rankB = *r.rankB;
}

eng::Sequence StageManager::StartSequence() {
    eng::ObjectRef player = find(names::object::Player);
    eng::ObjectRef icon = find(names::object::PlayerIcon);
    icon->transform.localScale = {0, 0, 0};
    co_await eng::wait(0.5f);

    float fadeTime = 0;
    if (auto fade = componentOn<FadePanel>(*this, names::object::FadePanel)) {
        fade->FadeIn();
        fadeTime = fade->fadeTime;
    }
    co_await eng::wait(fadeTime);

    if (eng::GameObject* i = icon.get())
        eng::world().tweens().scaleTo(*i, {kIconScale, kIconScale, kIconScale}, 0.4f);
    co_await eng::wait(0.2f);

    PlaySound(names::sound::Spawn, this);
    co_await eng::wait(0.3f);

    isPlayable = true;
    buttonPlayable = true;
    playOpened_ = true;
    eng::log::debug("stage: play opened");
    // A phone's screen stays on from here to the result, however long the player thinks.
    eng::platform::keepScreenOn(true);
    if (auto mover = componentOf<MoveController>(player)) mover->MoveStart();
}

void StageManager::StageEnd() {
    isPlayable = false;
    buttonPlayable = false;
    eng::platform::keepScreenOn(false);  // the result may be looked at as long as one likes
    resultTime = time;
    resultCoin = coin;
    goalReached = true;
    runAssisted = eng::time().gameSpeed < 1;

    const Scores s = ScoreAttempt(time, coin, timeLimit, coinScoreRate,
                                  {score_rankSS, score_rankS, score_rankA, score_rankB});
    timeScore = s.timeScore;
    coinScore = s.coinScore;
    totalScore = s.totalScore;
    evaluate = s.evaluate;

    // Without the save-data keeper (a stage opened on its own) nothing is recorded: writing
    // its stand-in's zeros would spoil the saved records.
    auto keeper = GameManager::Instance();
    previousBestTime = kNoBestTime;
    if (keeper && !replaying) {
        if (auto r = keeper->stageRecord(stage)) previousBestTime = *r->time;
        // Whether the run beats the kept one is judged against the best before this clear; it
        // is written after its record, so that a kept run never claims a time the save lacks.
        auto recorder = getComponent<RunRecorder>();
        const bool beatsKeptRun = recorder && recorder->BeatsKeptRun(previousBestTime, time);
        NoteAssists(static_cast<int>(std::floor(time)));
        UpdateRecords(static_cast<int>(std::floor(time)));
        SaveScoreData(stage);
        if (beatsKeptRun) recorder->KeepAsBest({time, coin, totalScore, evaluate});
    }

    const bool storyGoesOn = keeper && ((stage == 4 && !keeper->endingViewed) ||
                                        (stage == 5 && !keeper->thankYouViewed));
    resultButton_1->setActive(!storyGoesOn);
    resultButton_2->setActive(storyGoesOn);
    startSequence(EndSequence());
}

// Before the records take this clear: marks them as assisted when a slowed run betters one,
// and clears the mark when a full-speed run holds every one of them.
void StageManager::NoteAssists(int wholeSeconds) {
    // The records point into the keeper: it is held while they are read.
    auto keeper = GameManager::Instance();
    if (!keeper) return;
    auto r = keeper->stageRecord(stage);
    if (!r) return;
    const bool improved =
        wholeSeconds < *r->time || coin > *r->jem || totalScore > *r->score || evaluate > *r->rank;
    const bool holdsAll = wholeSeconds <= *r->time && coin >= *r->jem && totalScore >= *r->score &&
                          evaluate >= *r->rank;
    assists::NoteClear(eng::store(), stage, runAssisted, improved, holdsAll);
}

void StageManager::UpdateRecords(int wholeSeconds) {
    GameManager& keeper = *GameManager::Instance();
    if (stage >= keeper.clearStage) keeper.clearStage = stage;  // the marker never goes down
    if (auto r = keeper.stageRecord(stage)) {
        *r->time = std::min(*r->time, wholeSeconds);
        *r->jem = std::max(*r->jem, coin);
        *r->score = std::max(*r->score, totalScore);
        *r->rank = std::max(*r->rank, evaluate);
    }
}

void StageManager::SaveScoreData(int stageNum) {
    GameManager& keeper = *GameManager::Instance();
    eng::Store& store = eng::store();
    store.setInt("ClearStage", keeper.clearStage);
    if (auto r = keeper.stageRecord(stageNum)) {
        const std::string n = std::to_string(stageNum);
        store.setInt("Rank_Stage" + n, *r->rank);
        store.setInt("Time_Stage" + n, *r->time);
        store.setInt("Jem_Stage" + n, *r->jem);
        store.setInt("Score_Stage" + n, *r->score);
    }
    store.flush();
}

eng::Sequence StageManager::EndSequence() {
    // A slow-motion moment on the goal.
    eng::time().timeScale = 0.3f;
    if (auto bgm = componentOn<eng::AudioSource>(*this, names::object::BGM)) bgm->Stop();
    co_await eng::wait(0.7f);

    eng::time().timeScale = 1;
    eng::ObjectRef player = find(names::object::Player);
    if (auto mover = componentOf<MoveController>(player)) mover->Stop();
    eng::ObjectRef icon = find(names::object::PlayerIcon);
    setGoalPose(icon, true);
    co_await eng::wait(1.0f);

    if (auto camera = componentOn<CameraMove>(*this, names::object::MainCamera))
        camera->cameraStop = true;
    co_await eng::wait(0.6f);

    // The player leaps up out of the frozen camera's view.
    PlaySound(names::sound::Jump, this);
    if (eng::GameObject* p = player.get())
        eng::world().tweens().moveY(*p, p->transform.position().y + 10, 1.0f);
    co_await eng::wait(0.3f);

    resultTimeLine->setActive(true);
    auto panel = componentOn<ResultPanel>(*this, names::object::ResultPanel);
    if (ResultPanel* p = panel.get()) {
        p->SetScore(resultTime, timeScore, resultCoin, coinScore, totalScore);
        p->SetNumText();
        p->SetScoreTextZero();
        p->SetGradeText(evaluate);
        p->SetRaceText(resultTime, previousBestTime);
        p->SetNextRankText(totalScore, score_rankSS, score_rankS, score_rankA, score_rankB);
    }
    co_await eng::wait(1.0f);

    if (ResultPanel* p = panel.get()) p->ScoreCountUp();
    co_await eng::wait(2.0f);

    setGoalPose(icon, false);
    buttonPlayable = true;
}

void StageManager::Respawn() {
    // Only a death in play sends the player back. Outside it (the goal's slow motion, the end
    // sequence, the result, a respawn already under way) the ball may fly on into a dead zone,
    // and a respawn there would open play again behind the result.
    if (!isPlayable) {
        eng::log::debug("stage: a death outside play sends nobody back");
        return;
    }
    find(names::sound::Charge)->getComponent<eng::AudioSource>()->Stop();
    PlaySound(names::sound::Death, this);
    startSequence(RespawnSequence());
}

eng::Sequence StageManager::RespawnSequence() {
    auto transition = componentOn<DeathTransition>(*this, names::object::DeathTransition);
    eng::ObjectRef player = find(names::object::Player);
    auto mover = componentOf<MoveController>(player);
    if (auto icon = componentOn<PlayerIcon>(*this, names::object::PlayerIcon)) icon->Expantion();
    isPlayable = false;
    buttonPlayable = false;
    const eng::Vec3 deathPlace = player->transform.position();
    player->setActive(false);
    if (mover) mover->Dead();
    eng::ObjectRef burst = eng::world().instantiate(breakEffect, deathPlace);
    if (burst) eng::world().destroy(*burst, kBreakEffectLifetime);
    co_await eng::wait(0.5f);

    PlaySound(names::sound::Respawn, this);
    if (DeathTransition* t = transition.get()) t->TransitionStart();
    co_await eng::wait(1.0f);

    if (MoveController* m = mover.get()) m->GoToCheckPoint();
    for (const auto& ref : reviveObjectsChildrens) {
        eng::GameObject* obj = ref.get();
        if (!obj) continue;  // gone for good, e.g. an enemy lost in a dead zone
        obj->setActive(true);
        if (!obj->compareTag(names::tag::BossEnemy)) continue;
        if (auto boss = componentOf<Enemy_Boss>(ref)) {
            obj->transform.localScale = boss->defaultScale;
            boss->HP = boss->defaultHP;
        }
    }
    if (DeathTransition* t = transition.get()) t->TransitionEnd();
    if (eng::GameObject* p = player.get()) p->setActive(true);
    co_await eng::wait(1.0f);

    isPlayable = true;
    buttonPlayable = true;
}

void StageManager::Restart() {
    // The restart replaces whatever the stage flow was still doing (a result counting up, say),
    // so nothing of the old attempt reaches into the new one.
    stopAllSequences();
    startSequence(RestartSequence());
}

eng::Sequence StageManager::RestartSequence() {
    isPlayable = false;
    eng::time().timeScale = 1;
    eng::ObjectRef player = find(names::object::Player);
    auto mover = componentOf<MoveController>(player);
    auto transition = componentOn<DeathTransition>(*this, names::object::DeathTransition);
    eng::ObjectRef stageRoot = find(names::object::Stage);
    PlaySound(names::sound::Respawn, this);
    isPlayable = false;
    buttonPlayable = false;
    if (mover) mover->Stop();
    float fadeTime = 0;
    if (auto fade = componentOn<FadePanel>(*this, names::object::FadePanel)) {
        fade->FadeOut();
        fadeTime = fade->fadeTime;
    }
    co_await eng::wait(fadeTime);

    if (MoveController* m = mover.get()) {
        m->checkPoint = m->defaultRespawnPos;
        m->GoToCheckPoint();
    }
    if (eng::GameObject* p = player.get()) eng::world().tweens().kill(*p);  // the goal's leap
    setGoalPose(find(names::object::PlayerIcon), false);
    if (eng::GameObject* root = stageRoot.get())
        for (const auto& ref : GetAllChildren::GetAll(*root))
            if (eng::GameObject* obj = ref.get()) obj->setActive(true);
    ShowInterstitial();
    if (Interstitial* ad = interstitial.get()) ad->RequestInterstitial();
    StageStart();
    if (DeathTransition* t = transition.get()) t->TransitionEnd();
}

void StageManager::ShowInterstitial() {
    if (replaying) return;  // a replay shows no advertisement
    Interstitial* ad = interstitial.get();
    if (!ad) {
        (void)&*interstitial;  // reports the missing link
        return;
    }
    ad->ShowInterstitial();
    ad->DestroyInterstitial();
}

ENG_REGISTER(StageManager, t) {
    t.field("dontDestroyOnLoad", &StageManager::dontDestroyOnLoad)
        .field("stage", &StageManager::stage)
        .field("time", &StageManager::time)
        .field("resultTime", &StageManager::resultTime)
        .field("coin", &StageManager::coin)
        .field("resultCoin", &StageManager::resultCoin)
        .field("keyCount", &StageManager::keyCount)
        .field("isPlayable", &StageManager::isPlayable)
        .field("buttonPlayable", &StageManager::buttonPlayable)
        .field("cameraMode", &StageManager::cameraMode)
        .field("menuMode", &StageManager::menuMode)
        .field("backGroundList", &StageManager::backGroundList)
        .field("replaying", &StageManager::replaying)
        .field("timeLimit", &StageManager::timeLimit)
        .field("coinScoreRate", &StageManager::coinScoreRate)
        .field("evaluate", &StageManager::evaluate)
        .field("score_rankSS", &StageManager::score_rankSS)
        .field("score_rankS", &StageManager::score_rankS)
        .field("score_rankA", &StageManager::score_rankA)
        .field("score_rankB", &StageManager::score_rankB)
        .field("resultTimeLine", &StageManager::resultTimeLine)
        .field("breakEffect", &StageManager::breakEffect)
        .field("resultButton_1", &StageManager::resultButton_1)
        .field("resultButton_2", &StageManager::resultButton_2)
        .field("interstitial", &StageManager::interstitial);
    t.op("StageStart", &StageManager::StageStart)
        .op("StageEnd", &StageManager::StageEnd)
        .op("Respawn", &StageManager::Respawn)
        .op("Restart", &StageManager::Restart)
        .op("ShowInterstitial", &StageManager::ShowInterstitial);
}
