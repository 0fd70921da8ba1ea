#include "core/game_manager.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "core/language.h"
#include "core/saved_ranges.h"
#include "core/scene_names.h"
#include "engine/platform/locale.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace {
// Builds a per-stage key: "Rank_Stage" and 3 give "Rank_Stage3".
std::string key(const char* base, int stage) {
    return base + std::to_string(stage);
}
}  // namespace

// The pointers lead into this object's own fields, so writing through a record changes the manager
// itself, and a record must not outlive it. Nothing is written to the store that way.
std::optional<GameManager::StageRecord> GameManager::stageRecord(int stage) {
    switch (stage) {
        case 1:
            return StageRecord{&time_stage1,   &jem_stage1,   &score_stage1, &rank_stage1,
                               &rankSS_stage1, &rankS_stage1, &rankA_stage1, &rankB_stage1};
        case 2:
            return StageRecord{&time_stage2,   &jem_stage2,   &score_stage2, &rank_stage2,
                               &rankSS_stage2, &rankS_stage2, &rankA_stage2, &rankB_stage2};
        case 3:
            return StageRecord{&time_stage3,   &jem_stage3,   &score_stage3, &rank_stage3,
                               &rankSS_stage3, &rankS_stage3, &rankA_stage3, &rankB_stage3};
        case 4:
            return StageRecord{&time_stage4,   &jem_stage4,   &score_stage4, &rank_stage4,
                               &rankSS_stage4, &rankS_stage4, &rankA_stage4, &rankB_stage4};
        case 5:
            return StageRecord{&time_stage5,   &jem_stage5,   &score_stage5, &rank_stage5,
                               &rankSS_stage5, &rankS_stage5, &rankA_stage5, &rankB_stage5};
        default:
            return std::nullopt;
    }
}

void GameManager::start() {
    // The launch charge grows per rendered frame, so the frame rate is part of the game's feel.
    eng::time().targetFrameRate = 60;
    // A save two games wrote keeps the better record and the latest setting of each key; what
    // another game added to it then shows here as well.
    eng::Store& store = eng::store();
    store.setMergeRule(saved::mergeRuleOf);
    std::weak_ptr<GameManager> self = std::static_pointer_cast<GameManager>(shared_from_this());
    store.setAfterMerge([self] {
        if (auto keeper = self.lock(); keeper && eng::detail::isAlive(keeper.get()))
            keeper->LoadData();
    });
    ReloadSave();
}

void GameManager::ReloadSave() {
    // ExistData marks that a save is present. Without this test every start would overwrite the
    // records with the fresh set.
    if (!eng::store().hasKey("ExistData")) Make0Data();
    LoadData();
}

// The fresh set of a first run, in its order. It is not flushed here: the next flush by any
// writer (or the clean exit) makes it durable.
void GameManager::Make0Data() {
    eng::Store& s = eng::store();
    s.setInt("ClearStage", 0);
    for (int n = 1; n <= 5; ++n) {
        s.setInt(key("Rank_Stage", n), 0);
        s.setInt(key("Time_Stage", n), 5999);
        s.setInt(key("Jem_Stage", n), 0);
        s.setInt(key("Score_Stage", n), 0);
    }
    s.setInt("OpeningViewed", 0);
    s.setInt("EndingViewed", 0);
    s.setInt("ExistData", 1);
    s.setInt("OperationType", 0);
    s.setInt("BgmVolume", 5);
    s.setInt("SeVolume", 5);
}

// Every value is read within its range (core/saved_ranges.h): a value out of it is logged and
// brought back in, the rest of the save kept as it is.
void GameManager::LoadData() {
    eng::Store& s = eng::store();
    clearStage = saved::read(s, "ClearStage");
    for (int n = 1; n <= 5; ++n) {
        // Dereferenced without a check because n stays within 1 to 5, where stageRecord has a
        // value. The rank limits (rankSS to rankB) are not part of the save and are left
        // untouched.
        StageRecord r = *stageRecord(n);
        *r.rank = saved::read(s, key("Rank_Stage", n));
        *r.time = saved::read(s, key("Time_Stage", n));
        *r.jem = saved::read(s, key("Jem_Stage", n));
        *r.score = saved::read(s, key("Score_Stage", n));
    }
    // Flags are true exactly when stored as 1.
    openingViewed = saved::read(s, "OpeningViewed") == 1;
    endingViewed = saved::read(s, "EndingViewed") == 1;
    thankYouViewed = saved::read(s, "ThankYouViewed") == 1;
    operationType = saved::read(s, "OperationType");
    bgmVolume = saved::read(s, "BgmVolume");
    seVolume = saved::read(s, "SeVolume");
    // Level 3 gives a gain of 0.601, about -4.4 dB. Level 0 gives 0.001, which is -60 dB; without
    // the added 0.001 it would be the logarithm of zero, minus infinity. Level 5 gives 1.001,
    // which the conversion clamps to 1, so 0 dB.
    ChangeBGMVolume(static_cast<float>(bgmVolume) * 0.2f + 0.001f);
    ChangeSEVolume(static_cast<float>(seVolume) * 0.2f + 0.001f);
    // Not in the fresh set: a save that never had a language chosen follows the system's.
    std::optional<int> savedLanguage;
    // Left empty when the key is absent, so that choose can tell "never chosen" from a stored
    // language.
    if (s.hasKey(language::kSaveKey)) savedLanguage = saved::read(s, language::kSaveKey);
    spokenLanguage =
        language::choose(language::forThisRun(), savedLanguage, eng::platform::systemLocale());
    // Comes after the choice, since it shows the language just stored in spokenLanguage.
    language::show(static_cast<language::Code>(spokenLanguage));
}

void GameManager::ChangeBGMVolume(float vol) {
    _audioMixer->setFloat(names::param::MixerBGM, ConvertVolume2dB(vol));
}

void GameManager::ChangeSEVolume(float vol) {
    _audioMixer->setFloat(names::param::MixerSE, ConvertVolume2dB(vol));
}

float GameManager::ConvertVolume2dB(float volume) {
    // Twenty times the base-10 logarithm turns an amplitude gain into decibels. The clamp caps the
    // result at 0 dB, so the mixer is never asked to amplify.
    return 20.0f * std::log10(eng::clamp01(volume));
}

ENG_REGISTER(GameManager, t) {
    t.field("dontDestroyOnLoad", &GameManager::dontDestroyOnLoad);
    t.field("clearStage", &GameManager::clearStage);
// #N makes the text and ##N the member's name, so STAGE_FIELDS(1) registers "time_stage1" with
// GameManager::time_stage1. A new per-stage field needs its line here as well as in the header.
#define STAGE_FIELDS(N)                                          \
    t.field("time_stage" #N, &GameManager::time_stage##N)        \
        .field("jem_stage" #N, &GameManager::jem_stage##N)       \
        .field("score_stage" #N, &GameManager::score_stage##N)   \
        .field("rank_stage" #N, &GameManager::rank_stage##N)     \
        .field("rankSS_stage" #N, &GameManager::rankSS_stage##N) \
        .field("rankS_stage" #N, &GameManager::rankS_stage##N)   \
        .field("rankA_stage" #N, &GameManager::rankA_stage##N)   \
        .field("rankB_stage" #N, &GameManager::rankB_stage##N);
    STAGE_FIELDS(1)
    STAGE_FIELDS(2)
    STAGE_FIELDS(3)
    STAGE_FIELDS(4)
    STAGE_FIELDS(5)
#undef STAGE_FIELDS
    t.field("openingViewed", &GameManager::openingViewed)
        .field("endingViewed", &GameManager::endingViewed)
        .field("thankYouViewed", &GameManager::thankYouViewed)
        .field("operationType", &GameManager::operationType)
        .field("bgmVolume", &GameManager::bgmVolume)
        .field("seVolume", &GameManager::seVolume)
        .field("spokenLanguage", &GameManager::spokenLanguage)
        .field("_audioMixer", &GameManager::_audioMixer);
    // Registered by name, like the fields above, with the linear gain as argument rather than the
    // 0 to 5 level.
    t.op("ChangeBGMVolume", &GameManager::ChangeBGMVolume)
        .op("ChangeSEVolume", &GameManager::ChangeSEVolume);
}
