// Particle effects: bursts, rates, lifetimes, stopping and looping, the cap, determinism for a
// seed, paused time, motion in the object's axes, and what the drawing pass is given.
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/world.h"
#include "support/test_support.h"

namespace {

using testing_support::runFrames;

// A world with one effect, configured from code before its first frame.
struct Effect {
    eng::World world;
    // Both pointers refer to things the world owns, so they hold only as long as this Effect does.
    eng::GameObject* object = nullptr;
    eng::ParticleSystem* fx = nullptr;

    // The generator is global, so it is seeded before the object exists and every effect starts
    // from a known state. A lifetime of 10 seconds and a rate of 0 keep particles from dying or
    // appearing unasked; `configure` runs last so that a test can override both.
    explicit Effect(const std::function<void(eng::ParticleSystem&)>& configure, uint64_t seed = 1) {
        eng::Random::global().seed(seed);
        object = &world.createObject("Splash");
        fx = &object->addComponent<eng::ParticleSystem>();
        fx->lifetime = {10, 10};
        fx->rate = 0;
        configure(*fx);
    }
    int count() const { return fx->particleCount(); }
};

TEST(AnimParticleSystem, BurstComesAtOnceAndRateFillsTheCycle) {
    Effect e([](eng::ParticleSystem& p) {
        p.burst = 25;
        p.rate = 30;
        p.duration = 1;
    });
    EXPECT_EQ(e.count(), 0) << "plays at its first update";
    e.world.frame();
    EXPECT_EQ(e.count(), 25);
    // A frame lasts a sixtieth of a second. With the one above this makes 30 frames, half a
    // second, and 0.5 * 30 = 15 particles on top of the burst.
    runFrames(e.world, 29);
    EXPECT_EQ(e.count(), 25 + 15) << "half a second at 30 a second";
    // Now 90 frames have run, 1.5 seconds, but the rate counts only for the 1 second of the cycle:
    // 30 particles and not 45.
    runFrames(e.world, 60);
    EXPECT_EQ(e.count(), 25 + 30) << "emission ends with the cycle";
    EXPECT_FALSE(e.fx->isEmitting());
    EXPECT_TRUE(e.fx->isPlaying()) << "particles are still alive";
}

TEST(AnimParticleSystem, LifetimeEndsParticles) {
    Effect e([](eng::ParticleSystem& p) {
        p.burst = 10;
        p.lifetime = {0.5f, 0.5f};
        p.duration = 0.2f;
    });
    // 25 frames are about 0.42 seconds, just short of the lifetime of 0.5. The ten that follow
    // bring it to about 0.58, past the end of all the particles.
    runFrames(e.world, 25);
    EXPECT_EQ(e.count(), 10);
    runFrames(e.world, 10);
    EXPECT_EQ(e.count(), 0);
    EXPECT_FALSE(e.fx->isPlaying());
}

TEST(AnimParticleSystem, StopEndsEmissionButLiveParticlesFinish) {
    Effect e([](eng::ParticleSystem& p) {
        p.loop = true;
        p.rate = 60;
        p.lifetime = {0.5f, 0.5f};
    });
    runFrames(e.world, 20);
    const int alive = e.count();
    ASSERT_GT(alive, 10);
    e.fx->Stop();
    e.world.frame();
    EXPECT_LE(e.count(), alive);
    EXPECT_GT(e.count(), 0);
    EXPECT_TRUE(e.fx->isPlaying());
    // With the frame above, 32 frames have passed since Stop, about 0.53 seconds. Even a particle
    // born just before it has then outlived its 0.5 seconds.
    runFrames(e.world, 31);
    EXPECT_EQ(e.count(), 0);
    EXPECT_FALSE(e.fx->isPlaying());
}

TEST(AnimParticleSystem, LoopingStartsEachCycleWithItsBurst) {
    Effect e([](eng::ParticleSystem& p) {
        p.loop = true;
        p.duration = 0.5f;
        p.burst = 5;
    });
    // A cycle of 0.5 seconds is 30 frames, so bursts come at about 0, 30, 60 and 90. Each check
    // falls some ten frames into a cycle, where rounding at its edge cannot matter, and the 10
    // second lifetime keeps every earlier burst in the count.
    const std::pair<int, int> afterFrames[] = {{10, 5}, {40, 10}, {70, 15}, {100, 20}};
    int ran = 0;
    for (const auto& [frames, expected] : afterFrames) {
        // The table counts frames from the start, so only the difference is run.
        runFrames(e.world, frames - ran);
        ran = frames;
        EXPECT_EQ(e.count(), expected) << "after " << frames << " frames";
    }
    EXPECT_TRUE(e.fx->isEmitting());
}

TEST(AnimParticleSystem, MaxParticlesCapsBurstAndRate) {
    Effect e([](eng::ParticleSystem& p) {
        p.burst = 500;
        p.rate = 1000;
        p.maxParticles = 50;
    });
    // Uncapped, the burst alone would give 500 and the rate about 333 more in 20 frames. Both stop
    // at the same limit.
    runFrames(e.world, 20);
    EXPECT_EQ(e.count(), 50);
}

// Gravity and drag are switched on so that the positions depend on the motion as well as on the
// random start of each particle.
std::vector<eng::Vec2> sprayAfter(uint64_t seed, int frames) {
    Effect e(
        [](eng::ParticleSystem& p) {
            p.burst = 20;
            p.rate = 40;
            p.gravity = 1;
            p.drag = 0.5f;
        },
        seed);
    runFrames(e.world, frames);
    return e.fx->particlePositions();
}

TEST(AnimParticleSystem, SameSeedGivesTheSameEffect) {
    const auto first = sprayAfter(42, 30);
    const auto again = sprayAfter(42, 30);
    // 20 from the burst and 40 * 0.5 = 20 from the rate. The check also keeps two empty lists from
    // passing as equal.
    ASSERT_EQ(first.size(), 40u);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, sprayAfter(43, 30));
}

TEST(AnimParticleSystem, PausedTimeFreezesTheEffect) {
    Effect e([](eng::ParticleSystem& p) {
        p.rate = 30;
        p.speed = {1, 2};
    });
    runFrames(e.world, 10);
    // A copy, taken before time stops. In the 30 paused frames a running effect would move these
    // particles and add about 15 new ones.
    const auto before = e.fx->particlePositions();
    e.world.time().timeScale = 0;
    runFrames(e.world, 30);
    EXPECT_EQ(e.fx->particlePositions(), before);
    e.world.time().timeScale = 1;
    e.world.frame();
    EXPECT_NE(e.fx->particlePositions(), before);
}

TEST(AnimParticleSystem, ParticlesFlyAlongTheObjectsAxesAndFall) {
    struct Case {
        const char* what;
        float turnDeg;
        float gravity;
        eng::Vec2 direction;  // of emission in the world
    };
    const Case cases[] = {{"up, no gravity", 0, 0, {0, 1}},
                          {"turned a quarter left", 90, 0, {-1, 0}},
                          {"up, falling back", 0, 1, {0, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Effect e([&](eng::ParticleSystem& p) {
            p.burst = 1;
            p.speed = {2, 2};
            p.spread = 0;
            p.gravity = c.gravity;
        });
        // Place and turn are set before the first frame because a particle takes its start and
        // direction from the object when it is emitted.
        e.object->transform.localPosition = {3, 1, 0};
        e.object->transform.setLocalEulerAngles({0, 0, c.turnDeg});
        e.world.frame();  // emitted here
        runFrames(e.world, 30);
        const float t = 0.5f;
        // Start, plus speed times time along the direction, plus the fall. After half a second the
        // upward particle is at (3, 2), the turned one at (2, 1), and the falling one at y = 2 -
        // 1.226 = 0.774. The fall is along the world's y axis.
        const eng::Vec2 expected = eng::Vec2{3, 1} + c.direction * (2 * t) +
                                   eng::Vec2{0, -0.5f * 9.81f * c.gravity * t * t};
        const eng::Vec2 at = e.fx->particlePositions().at(0);
        // Frame-by-frame integration lands within a few centimetres of the exact curve.
        EXPECT_NEAR(at.x, expected.x, 0.05f);
        EXPECT_NEAR(at.y, expected.y, 0.05f);
    }
}

TEST(AnimParticleSystem, LocalSpaceParticlesFollowTheObject) {
    for (bool worldSpace : {true, false}) {
        SCOPED_TRACE(worldSpace ? "world space" : "local space");
        Effect e([&](eng::ParticleSystem& p) {
            p.burst = 3;
            p.speed = {0, 0};
            p.worldSpace = worldSpace;
        });
        // The particles are emitted here with the object at x = 0, and it moves only afterwards.
        // Their speed is zero, so any change in x comes from following the object.
        e.world.frame();
        e.object->transform.localPosition = {5, 0, 0};
        e.world.frame();
        for (const auto& at : e.fx->particlePositions())
            EXPECT_FLOAT_EQ(at.x, worldSpace ? 0.0f : 5.0f);
    }
}

TEST(AnimParticleSystem, ScreenParticlesUseCameraPixelsAndBlendOverLife) {
    struct Case {
        float endSize;
        float diameterAtHalfLife;  // pixels
    };
    // `endSize` is a factor on the start size. 0.5 units at 72 pixels are 36 pixels; a factor of 1
    // keeps that, and a factor of 0 leaves half of it, 18, at half life.
    for (const auto& c : {Case{1, 36}, Case{0, 18}}) {
        SCOPED_TRACE(c.endSize);
        Effect e([&](eng::ParticleSystem& p) {
            p.burst = 1;
            p.speed = {0, 0};
            p.lifetime = {1, 1};
            p.startSize = {0.5f, 0.5f};
            p.endSize = c.endSize;
            p.startColor = {1, 0, 0, 1};
            p.endColor = {0, 0, 1, 0};
        });
        e.object->transform.localPosition = {1, 2, 0};
        runFrames(e.world, 31);  // emitted in the first frame, half its life since
        eng::CameraView view;    // 1280 x 720, 5 units up and down: 72 pixels a unit
        const auto shown = e.fx->screenParticles(view);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NEAR(shown[0].center.x, 640 + 72, 1e-3);
        // Screen y counts upwards from the bottom, so 2 units above the centre adds 144 pixels.
        EXPECT_NEAR(shown[0].center.y, 360 + 144, 1e-3);
        EXPECT_NEAR(shown[0].diameter, c.diameterAtHalfLife, 0.05);
        EXPECT_NEAR(shown[0].color.r, 0.5, 0.01);
        EXPECT_NEAR(shown[0].color.b, 0.5, 0.01);
        EXPECT_NEAR(shown[0].color.a, 0.5, 0.01);
    }
}

TEST(AnimParticleSystem, HidingClearsAndShowingPlaysAgain) {
    Effect e([](eng::ParticleSystem& p) { p.burst = 4; });
    e.world.frame();
    e.object->setActive(false);
    // Checked without a frame in between: hiding clears the particles at once. After showing again
    // the count is 4, a fresh burst with nothing kept from the first.
    EXPECT_EQ(e.count(), 0);
    EXPECT_FALSE(e.fx->isPlaying());
    e.object->setActive(true);
    e.world.frame();
    EXPECT_EQ(e.count(), 4);
}

TEST(AnimParticleSystem, ContentConfiguresItAndBindsPlayAndStop) {
    // Declared before the world so that the folder is still there for as long as the world may
    // read from it.
    testing_support::TempDir dir;
    eng::World world;
    world.setContent(testing_support::makeContent(
        dir, {{"catalog.yaml", "scenes: {Stage: scenes/stage.yaml}\n"},
              {"scenes/stage.yaml",
               "objects:\n  - name: Sparks\n    components:\n"
               "      - ParticleSystem: {playOnAwake: false, loop: true, burst: 7, rate: 0,\n"
               "                         lifetime: [2, 2], startColor: \"#ffcc00\"}\n"}}));
    ASSERT_TRUE(world.loadSceneNow("Stage"));
    auto fx = world.find("Sparks")->getComponent<eng::ParticleSystem>();
    runFrames(world, 3);
    EXPECT_EQ(fx->particleCount(), 0) << "playOnAwake: false waits for Play";

    const eng::TypeInfo* type = eng::Registry::instance().find("ParticleSystem");
    ASSERT_NE(type, nullptr);
    type->op("Play")->call(*fx, nullptr);
    // No frame has run since the call: Play emits its burst at once, while an effect that plays by
    // itself waits for its first update.
    EXPECT_EQ(fx->particleCount(), 7);
    type->op("Stop")->call(*fx, nullptr);
    // 70 frames are about 1.17 seconds, within the 2 second lifetime, so the first burst must
    // still be there in full.
    runFrames(world, 70);
    EXPECT_EQ(fx->particleCount(), 7) << "stopped: no new cycle, and its burst still lives";
}

TEST(AnimParticleSystem, LoopingWithoutDurationSaysSoAndPlaysOnce) {
    // Set up before the effect is built, so the message is caught whether it comes at creation or
    // in a frame. Ten frames then yield a single message and a single burst.
    eng::log::Capture cap;
    Effect e([](eng::ParticleSystem& p) {
        p.loop = true;
        p.duration = 0;
        p.burst = 3;
    });
    runFrames(e.world, 10);
    EXPECT_EQ(e.count(), 3);
    EXPECT_FALSE(e.fx->isEmitting());
    EXPECT_EQ(cap.count("ParticleSystem on 'Splash': a looping effect needs a duration"), 1u);
}

}  // namespace
