// Wind: makers fire gusts on their interval (or a random start), gusts hang under their maker,
// drift a fixed step per physics step in their own axes, age in physics-step time and end on a
// wind breaker; the firing sound plays only near the player. Shot removes itself on time.
#include "stage_objects/wind.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "stage_objects/shot.h"
#include "stage_objects/wind_maker.h"
#include "stage_scene.h"

namespace {

const char* kGust = R"(objects:
  - name: Gust
    tag: Wind
    components:
      - Rigidbody2D: {gravityScale: 0}
      - CircleCollider2D: {radius: 0.3, isTrigger: true}
      - Wind: {}
)";
const char* kTurnedGust = R"(objects:
  - name: Gust
    tag: Wind
    rotation: 90
    components:
      - Rigidbody2D: {gravityScale: 0}
      - CircleCollider2D: {radius: 0.3, isTrigger: true}
      - Wind: {}
)";

std::string makerScene(const std::string& makerFields, const std::string& extra = "") {
    return "objects:\n"
           "  - name: Player\n    position: [0, 0]\n"
           "  - name: SE_SHOT\n    components:\n      - AudioSource: {}\n"
           "  - name: Maker\n    position: [2, 3]\n    components:\n      - WindMaker: {wind: "
           "Gust, " +
           makerFields + "}\n" + extra;
}

struct WindStage : StageScene {
    explicit WindStage(const std::string& scene, const char* gust = kGust)
        : StageScene(scene, {{"Gust", gust}}) {}
    std::vector<eng::GameObject*> gusts() { return all("Gust"); }
    WindMaker& maker(const std::string& name = "Maker") { return get<WindMaker>(name); }
    int shots() { return get<eng::AudioSource>("SE_SHOT").playCount(); }
};

// Without a random start, the first gust comes interval − offsetTime after start (at once when
// the offset reaches the interval), the next ones a whole interval apart.
struct Timing {
    float interval, offsetTime;
    int firstFrame, secondFrame;
};
class StageObjectsWindTiming : public ::testing::TestWithParam<Timing> {};

TEST_P(StageObjectsWindTiming, FiresOnItsIntervalFromTheOffset) {
    const Timing& c = GetParam();
    WindStage s(
        makerScene("randamStart: false, lifetime: 100, interval: " + std::to_string(c.interval) +
                   ", offsetTime: " + std::to_string(c.offsetTime)));
    std::vector<int> fired;
    for (int frame = 1; frame <= c.secondFrame + 1; ++frame) {
        size_t before = s.gusts().size();
        s.frames(1);
        if (s.gusts().size() > before) fired.push_back(frame);
    }
    EXPECT_EQ(fired, (std::vector<int>{c.firstFrame, c.secondFrame}));
}

INSTANTIATE_TEST_SUITE_P(Cases, StageObjectsWindTiming,
                         ::testing::Values(Timing{0.5f, 0, 30, 60}, Timing{0.5f, 0.25f, 15, 45},
                                           Timing{0.5f, 0.5f, 1, 31}, Timing{0.5f, 0.9f, 1, 31},
                                           Timing{1, 0, 60, 120}, Timing{0.1f, 0, 6, 12}));

TEST(StageObjectsWind, MakersWithARandomStartFireOutOfStep) {
    eng::Random::global().seed(7);
    WindStage s(makerScene("interval: 2",
                           "  - name: Maker2\n    components:\n"
                           "      - WindMaker: {wind: Gust, interval: 2}\n"));
    s.frames(1);
    float a = s.maker().time, b = s.maker("Maker2").time;
    EXPECT_GE(a, 0);
    EXPECT_LE(a, 2);
    EXPECT_GE(b, 0);
    EXPECT_LE(b, 2);
    EXPECT_NE(a, b);
}

TEST(StageObjectsWind, AGustHangsUnderItsMakerWithTheMakersSettingsAndItsTemplatesTurn) {
    WindStage s(makerScene("randamStart: false, interval: 0.1, direction: [0, 1, 0], speed: 0.25, "
                           "lifetime: 3, power: 40"),
                kTurnedGust);
    s.obj("Maker").transform.setLocalEulerAngles({0, 0, 30});
    s.frames(6);
    auto gusts = s.gusts();
    ASSERT_EQ(gusts.size(), 1u);
    eng::GameObject& g = *gusts[0];
    EXPECT_EQ(g.parent(), &s.obj("Maker"));
    EXPECT_NEAR(g.transform.angleZ(), 90, 1e-3) << "the template's turn, not the maker's";
    Wind& w = *g.getComponent<Wind>();
    EXPECT_EQ(w.direction, eng::Vec3(0, 1, 0));
    EXPECT_EQ(w.speed, 0.25f);
    EXPECT_EQ(w.lifetime, 3);
    EXPECT_EQ(w.power, 40);
    // It moves with its maker.
    eng::Vec3 before = g.transform.position();
    s.obj("Maker").transform.localPosition += eng::Vec3(5, 0, 0);
    EXPECT_NEAR(g.transform.position().x, before.x + 5, 1e-4);
    // Removing the maker removes its gusts.
    s.world.destroy(s.obj("Maker"));
    s.frames(1);
    EXPECT_TRUE(s.gusts().empty());
}

// The firing sound plays only when the player is nearer than 15 units, and only with se on.
struct Hearing {
    bool se;
    float playerX;  // the maker stands at x = 0, y = 0
    int plays;
};
class StageObjectsWindSound : public ::testing::TestWithParam<Hearing> {};

TEST_P(StageObjectsWindSound, PlaysNearThePlayerOnly) {
    const Hearing& c = GetParam();
    std::string scene =
        "objects:\n"
        "  - name: Player\n    position: [" +
        std::to_string(c.playerX) +
        ", 0]\n"
        "  - name: SE_SHOT\n    components:\n      - AudioSource: {}\n"
        "  - name: Maker\n    components:\n      - WindMaker: {wind: Gust, randamStart: false, "
        "interval: 0.5, se: " +
        (c.se ? "true" : "false") + "}\n";
    WindStage s(scene);
    s.frames(65);  // two gusts
    EXPECT_EQ(s.gusts().size(), 2u);
    EXPECT_EQ(s.shots(), c.plays);
}

INSTANTIATE_TEST_SUITE_P(Cases, StageObjectsWindSound,
                         ::testing::Values(Hearing{true, 14.9f, 2}, Hearing{true, -14.9f, 2},
                                           Hearing{true, 15, 0}, Hearing{true, 40, 0},
                                           Hearing{false, 1, 0}));

// Drift: direction × speed per physics step, turned by the gust's own rotation, never scaled.
struct Drift {
    float rotation, scale;
    eng::Vec3 direction;
    eng::Vec2 afterFiveSteps;
};
class StageObjectsWindDrift : public ::testing::TestWithParam<Drift> {};

TEST_P(StageObjectsWindDrift, MovesAFixedStepPerPhysicsStepInItsOwnAxes) {
    const Drift& c = GetParam();
    char scene[512];
    std::snprintf(scene, sizeof scene, R"(objects:
  - name: Gust
    tag: Wind
    rotation: %g
    scale: %g
    components:
      - Rigidbody2D: {gravityScale: 0}
      - CircleCollider2D: {radius: 0.3, isTrigger: true}
      - Wind: {direction: [%g, %g, 0], speed: 0.1, lifetime: 10}
)",
                  c.rotation, c.scale, c.direction.x, c.direction.y);
    WindStage s(scene);
    s.frames(6);  // five physics steps
    eng::Vec3 p = s.obj("Gust").transform.position();
    EXPECT_NEAR(p.x, c.afterFiveSteps.x, 1e-4);
    EXPECT_NEAR(p.y, c.afterFiveSteps.y, 1e-4);
    EXPECT_NEAR(s.get<Wind>("Gust").time, 0.1f, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, StageObjectsWindDrift,
                         ::testing::Values(Drift{0, 1, {1, 0, 0}, {0.5f, 0}},
                                           Drift{90, 1, {1, 0, 0}, {0, 0.5f}},
                                           Drift{180, 1, {2, 1, 0}, {-1, -0.5f}},
                                           Drift{0, 3, {1, 0, 0}, {0.5f, 0}}));

TEST(StageObjectsWind, AGustAgesInPhysicsTimeAndStandsStillWhilePaused) {
    WindStage s(R"(objects:
  - name: Gust
    tag: Wind
    components:
      - Rigidbody2D: {gravityScale: 0}
      - CircleCollider2D: {radius: 0.3, isTrigger: true}
      - Wind: {direction: [1, 0, 0], speed: 0.1, lifetime: 0.11}
)");
    eng::GameObject* gust = &s.obj("Gust");
    s.world.time().timeScale = 0;
    s.frames(120);
    EXPECT_EQ(gust->transform.position(), eng::Vec3(0, 0, 0));
    EXPECT_EQ(gust->getComponent<Wind>()->time, 0);
    s.world.time().timeScale = 1;
    s.frames(6);  // five steps: 0.1 s
    EXPECT_FALSE(gust->destroyRequested());
    s.frames(2);  // the sixth step (a frame of the six holds none)
    EXPECT_TRUE(s.gusts().empty());
}

// Gusts are dynamic so that still breakers report them; only the tag "WindBreaker" stops one.
class StageObjectsWindBreaker : public ::testing::TestWithParam<std::pair<const char*, bool>> {};

TEST_P(StageObjectsWindBreaker, OnlyAWindBreakerStopsAGust) {
    std::string scene = std::string(R"(objects:
  - name: Gust
    tag: Wind
    components:
      - Rigidbody2D: {gravityScale: 0}
      - CircleCollider2D: {radius: 0.3, isTrigger: true}
      - Wind: {direction: [1, 0, 0], speed: 0.1, lifetime: 10}
  - name: Wall
    tag: )") + GetParam().first +
                        R"(
    position: [2, 0]
    components:
      - BoxCollider2D: {size: [0.4, 4]}
)";
    WindStage s(scene);
    s.frames(60);  // 50 steps: 5 units, through the wall if nothing stops it
    auto gusts = s.gusts();
    EXPECT_EQ(gusts.empty(), GetParam().second);
    if (!gusts.empty()) {
        EXPECT_GT(gusts[0]->transform.position().x, 4.9f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StageObjectsWindBreaker,
                         ::testing::Values(std::make_pair("WindBreaker", true),
                                           std::make_pair("Untagged", false),
                                           std::make_pair("windbreaker", false)));

// A maker whose gust cannot be built says so once, on start, and fires nothing.
class StageObjectsWindBrokenGust : public ::testing::TestWithParam<const char*> {};

TEST_P(StageObjectsWindBrokenGust, IsReportedOnceAndFiresNothing) {
    eng::log::Capture log;
    WindStage s(std::string("objects:\n  - name: Maker\n    components:\n      - WindMaker: {") +
                    GetParam() + "randamStart: false, interval: 0.1}\n",
                "objects:\n  - name: Gust\n    components:\n      - NoSuchPart: {}\n");
    s.frames(60);
    EXPECT_EQ(log.count("cannot fire: its gust template"), 1u);
    EXPECT_TRUE(s.all("Gust").empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, StageObjectsWindBrokenGust,
                         ::testing::Values("", "wind: Gust, "));  // none set; a broken file

TEST(StageObjectsWind, AShotRemovesItselfItsLifetimeAfterStarting) {
    WindStage s("objects:\n  - name: Spark\n    components:\n      - Shot: {lifetime: 0.5}\n");
    eng::GameObject* spark = &s.obj("Spark");
    s.frames(29);
    EXPECT_FALSE(spark->destroyRequested());
    s.frames(3);
    EXPECT_TRUE(s.all("Spark").empty());
}

}  // namespace
