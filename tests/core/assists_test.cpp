// The assists and comfort settings. Each one changes what it names and nothing else: the
// recorded clear of the stormy stage (breaks that shake the camera, full charges, thunder) is
// played with each setting and compared frame by frame with the same clear at the defaults.
// A clear played slowed keeps its records, marked as assisted.
#include "core/assists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/stage_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/store.h"
#include "engine/content/text_table.h"
#include "engine/input/input_script.h"
#include "engine/input/pointer_feed.h"
#include "engine/platform/ads.h"
#include "engine/platform/motion_preference.h"
#include "engine/render/draw_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/interface_system.h"
#include "engine/ui/text.h"
#include "player/camera_move.h"
#include "player/charge_gauge.h"
#include "player/move_controller.h"
#include "player/player_icon.h"
#include "support/test_support.h"

namespace {

// The recorded clear of the stormy stage: breaks that shake the camera, thunder, the goal.
constexpr int kStage = 3;
constexpr int kFrames = 3700;  // the goal and the result's first seconds
// A charge held full for three seconds on the first stage (the clears never hold one).
constexpr int kHoldFrames = 400;
const char* const kHeldCharge = "150 down 640 240\n151 move 760 330\n330 up\n";

// What a played clear showed, frame by frame, and what it saved.
struct Trace {
    std::vector<eng::Vec3> ball, camera;
    std::vector<eng::Rgba> gauge, icon;
    eng::Rgba gaugeHighlight;  // the full bar's bright colour
    std::vector<bool> gaugeFull, inThunder;
    size_t vibrations = 0;
    std::vector<float> speeds;  // the game speed the frames were paced at
    std::map<std::string, int> saved;
    std::string resultMark;
};

// Plays `stage` with the pointer of `script` (a replay file's path, or its text) for `frames`.
Trace play(const std::map<std::string, int>& settings, int stage, const std::string& script,
           int frames) {
    using namespace eng;
    testing_support::TempDir save;
    auto store = std::make_shared<Store>();
    store->open(save.path());
    for (const auto& [key, value] : settings) store->setInt(key, value);
    World world;
    world.setStore(store);
    world.setContent(testing_support::sourceContent());
    Random::global().seed(Random::kDefaultSeed);
    ads::Service::instance().reset();
    world.loadSceneNow("Boot");
    world.frame(0);
    auto feed = std::make_shared<PointerFeed>();
    auto input = std::make_unique<InputScript>();
    std::string error;
    EXPECT_TRUE(script.find('\n') == std::string::npos ? input->load(script, error)
                                                       : input->parse(script, "held", error))
        << error;
    feed->setScript(std::move(input));
    world.addSystem(feed);
    world.addSystem(std::make_shared<DrawSystem>(nullptr, 1280, 720));
    world.addSystem(std::make_shared<InterfaceSystem>());
    EXPECT_TRUE(world.loadSceneNow("InGame") &&
                world.loadSceneNow("Stage" + std::to_string(stage), true));
    log::Capture logged;
    Trace t;
    for (int frame = 0; frame < frames; ++frame) {
        world.frame(1.0f / 60.0f);
        ads::Service::instance().tick(1.0f / 60.0f);
        auto mover = world.findObjectOfType<MoveController>();
        auto camera = world.findObjectOfType<CameraMove>();
        auto gauge = world.findObjectOfType<ChargeGauge>();
        auto icon = world.findObjectOfType<PlayerIcon>();
        if (!mover || !camera || !gauge || !icon) continue;
        t.ball.push_back(mover->transform().position());
        t.camera.push_back(camera->transform().position());
        t.gauge.push_back(gauge->getComponent<Image>()->color);
        t.gaugeFull.push_back(gauge->chargeRate >= 1);
        t.gaugeHighlight = gauge->whiteBlue;
        t.icon.push_back(icon->spriteRenderer->color);
        t.inThunder.push_back(mover->inThunder);
        t.speeds.push_back(world.time().gameSpeed);
    }
    t.vibrations = logged.count("vibrate ");
    const std::string n = std::to_string(stage);
    for (const std::string key :
         {"Time_Stage", "Jem_Stage", "Score_Stage", "Rank_Stage", "Assisted_Stage"})
        t.saved[key] = store->getInt(key + n);
    if (GameObject* mark = world.find("AssistedLine").get())
        t.resultMark = mark->getComponent<Text>()->text;
    return t;
}

Trace playClear(const std::map<std::string, int>& settings) {
    return play(settings, kStage,
                std::string(CHARGEBALL_SOURCE_DIR) + "/tests/replays/stage" +
                    std::to_string(kStage) + "-clear.txt",
                kFrames);
}

Trace holdCharge(const std::map<std::string, int>& settings) {
    return play(settings, 1, kHeldCharge, kHoldFrames);
}

bool sameColour(const eng::Rgba& a, const eng::Rgba& b) {
    return a == b;
}

// Frames in which a colour held steady while `held` stayed true changed all the same.
int flickers(const std::vector<eng::Rgba>& colours, const std::vector<bool>& held) {
    int n = 0;
    for (size_t i = 1; i < colours.size(); ++i)
        if (held[i] && held[i - 1] && !sameColour(colours[i], colours[i - 1])) ++n;
    return n;
}

const Trace& defaults() {
    static const Trace t = playClear({});
    return t;
}

const Trace& heldAtDefaults() {
    static const Trace t = holdCharge({});
    return t;
}

TEST(Assists, EachSettingChangesWhatItNamesAndNothingElse) {
    const Trace& base = defaults();
    ASSERT_GT(base.ball.size(), 3000u);
    ASSERT_GT(base.saved.at("Time_Stage"), 0) << "the clear reached the goal";
    const Trace& held = heldAtDefaults();
    ASSERT_GT(flickers(held.gauge, held.gaugeFull), 0) << "the held charge is full";
    ASSERT_GT(flickers(base.icon, base.inThunder), 0) << "the clear flies through thunder";
    ASSERT_GT(base.vibrations, 0u);
    EXPECT_EQ(base.resultMark, "");

    const struct {
        const char* key;
        int value;
        bool camera, flashing, vibration, speed;  // what changes
    } cases[] = {
        {"ScreenShake", 0, true, false, false, false},
        {"ScreenShake", 50, true, false, false, false},
        {"ScreenShake", 100, false, false, false, false},
        {"ReducedFlashing", 1, false, true, false, false},
        {"Vibration", 0, false, false, true, false},
        {"GameSpeed", 60, false, false, false, true},
        {"GameSpeed", 90, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.value));
        const Trace t = playClear({{c.key, c.value}});
        const Trace h = holdCharge({{c.key, c.value}});
        ASSERT_EQ(t.ball.size(), base.ball.size());
        EXPECT_EQ(t.ball, base.ball) << "the ball flies the same";
        EXPECT_EQ(h.ball, held.ball);
        EXPECT_EQ(t.camera != base.camera, c.camera);
        EXPECT_EQ(flickers(h.gauge, h.gaugeFull) == 0, c.flashing) << "the full gauge";
        EXPECT_EQ(flickers(t.icon, t.inThunder) == 0, c.flashing) << "the thunder colours";
        if (c.flashing) {
            // Held in the bright colour of the full bar.
            for (size_t i = 0; i < h.gauge.size(); ++i)
                if (h.gaugeFull[i] && i > 0 && h.gaugeFull[i - 1]) {
                    EXPECT_EQ(h.gauge[i], h.gaugeHighlight) << "frame " << i;
                }
        } else {
            EXPECT_EQ(h.gauge, held.gauge);
            EXPECT_EQ(t.icon, base.icon);
        }
        EXPECT_EQ(t.vibrations == 0, c.vibration);
        if (!c.vibration) {
            EXPECT_EQ(t.vibrations, base.vibrations);
        }
        const float speed = c.speed ? c.value / 100.0f : 1.0f;
        EXPECT_FLOAT_EQ(t.speeds.front(), speed) << "the stage is paced at its speed";
        const std::string mark = c.speed ? eng::TextTable::instance().text("result.assisted") +
                                               " " + std::to_string(c.value) + "%"
                                         : "";
        EXPECT_EQ(t.resultMark, mark);
        std::map<std::string, int> saved = base.saved;
        if (c.speed) saved["Assisted_Stage"] = 1;
        EXPECT_EQ(t.saved, saved) << "the same records, marked when played slowed";
    }
}

// The camera's path is linear in the shake's reach: half a shake moves it half as far off the
// path it takes without one.
TEST(Assists, HalfAShakeIsHalfTheReach) {
    const Trace& on = defaults();
    const Trace off = playClear({{"ScreenShake", 0}});
    const Trace half = playClear({{"ScreenShake", 50}});
    float most = 0;
    for (size_t i = 0; i < on.camera.size(); ++i) {
        const eng::Vec3 full = on.camera[i] - off.camera[i];
        const eng::Vec3 halfway = half.camera[i] - off.camera[i];
        most = std::max(most, std::fabs(full.x));
        EXPECT_NEAR(halfway.x, full.x / 2, 1e-3f) << "frame " << i;
        EXPECT_NEAR(halfway.y, full.y / 2, 1e-3f) << "frame " << i;
    }
    EXPECT_GT(most, 0.05f) << "the clear shakes the camera";
}

TEST(Assists, MissingKeysReadAsDefaultsThatFollowTheWishForLessMotion) {
    const struct {
        std::map<std::string, int> saved;
        bool reducedMotion;
        int shake;
        bool steady, vibration;
        int speed;
    } cases[] = {
        {{}, false, 100, false, true, 100},
        {{}, true, 0, true, true, 100},  // the system's wish, until the player chooses
        {{{"ScreenShake", 100}, {"ReducedFlashing", 0}}, true, 100, false, true, 100},
        {{{"ScreenShake", 50}, {"Vibration", 0}, {"GameSpeed", 70}}, false, 50, false, false, 70},
        // Values the game never writes read as the nearest choice.
        {{{"ScreenShake", 40}, {"GameSpeed", 64}}, false, 50, false, true, 60},
        {{{"ScreenShake", -7}, {"GameSpeed", 250}}, false, 0, false, true, 100},
    };
    for (const auto& c : cases) {
        eng::Store store;
        for (const auto& [key, value] : c.saved) store.setInt(key, value);
        const assists::Settings s = assists::Read(store, c.reducedMotion);
        EXPECT_EQ(s.shakePercent, c.shake);
        EXPECT_EQ(s.reducedFlashing, c.steady);
        EXPECT_EQ(s.vibration, c.vibration);
        EXPECT_EQ(s.gameSpeedPercent, c.speed);
    }
}

// The mark follows the records: set by a slowed clear that betters one of them, kept while any
// is held by a slowed clear, taken off by a full-speed clear that holds them all.
TEST(Assists, AssistedRecordsAreMarkedUntilAFullSpeedClearHoldsThemAll) {
    const struct {
        int before;  // -1: no mark saved
        bool assisted, improved, holdsAll;
        int after;
    } cases[] = {
        {-1, true, true, true, 1},   {-1, true, false, false, -1}, {0, true, true, false, 1},
        {1, false, true, false, 1},  {1, false, true, true, 0},    {1, false, false, true, 0},
        {-1, false, true, true, -1}, {0, true, false, true, 0},
    };
    for (const auto& c : cases) {
        eng::Store store;
        if (c.before >= 0) store.setInt("Assisted_Stage2", c.before);
        assists::NoteClear(store, 2, c.assisted, c.improved, c.holdsAll);
        EXPECT_EQ(store.hasKey("Assisted_Stage2") ? store.getInt("Assisted_Stage2") : -1, c.after);
        EXPECT_EQ(assists::RecordsAssisted(store, 2), c.after == 1);
    }
}

}  // namespace
