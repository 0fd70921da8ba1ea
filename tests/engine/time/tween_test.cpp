// The tweening service: eased animation from the value at the start, scaled time, unscaled
// delayed calls, and nothing outliving its target.
#include <gtest/gtest.h>

#include "engine/scene/world.h"
#include "support/test_support.h"

namespace {

using testing_support::runFrames;

// Gives the tweens a plain number to drive and serves as the owner that delayed calls are tied to.
class Holder : public eng::Component {
  public:
    float value = 0;
};

TEST(EngineTween, ScaleEasesOutFromItsStartValueAndDoesNotMoveInItsFirstFrame) {
    eng::World world;
    auto& obj = world.createObject("Cover");
    obj.transform.localScale = {0, 0, 0};
    world.frame();
    // No ease is set, so this also pins the default one, ease-out-quad: at half time 1 - (1 -
    // 0.5)^2 = 0.75.
    world.tweens().scaleTo(obj, {1, 1, 1}, 1.0f);
    obj.transform.localScale = {0, 0, 0};
    EXPECT_EQ(obj.transform.localScale.x, 0);
    runFrames(world, 30);  // half of the duration
    EXPECT_NEAR(obj.transform.localScale.x, 0.75f, 1e-4) << "ease-out-quad at one half";
    runFrames(world, 30);
    EXPECT_FLOAT_EQ(obj.transform.localScale.x, 1.0f);
    // A finished tween leaves the service by itself; nothing here removes it.
    EXPECT_EQ(world.tweens().count(), 0u);
}

TEST(EngineTween, TweensFollowTheTimeScaleAndDelayedCallsDoNot) {
    eng::World world;
    auto& obj = world.createObject("Cover");
    auto& h = obj.addComponent<Holder>();
    int calls = 0;
    world.time().timeScale = 0;
    // The tween reads and writes through the two callbacks, and h is passed as its target. Linear
    // easing makes the expected value below a plain proportion of the time passed.
    world.tweens()
        .value(
            h, [&] { return h.value; }, [&](float v) { h.value = v; }, 10, 0.5f)
        .setEase(eng::Ease::Linear);
    world.tweens().delayedCall(h, 0.5f, [&] { ++calls; });
    // 31 frames are 0.517 s of real time, enough for the 0.5 s call to run, while the tween has
    // had no scaled time and stays at 0.
    runFrames(world, 31);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(h.value, 0);
    world.time().timeScale = 1;
    // 15 frames at scale 1 are 0.25 s, half of the tween's duration, hence half of 10. The 31
    // stopped frames must not count towards it.
    runFrames(world, 15);
    EXPECT_NEAR(h.value, 5, 1e-3);
}

TEST(EngineTween, DestroyedTargetsDropTheirTweensSilently) {
    eng::World world;
    auto& obj = world.createObject("Splash");
    auto& h = obj.addComponent<Holder>();
    int calls = 0;
    world.tweens().scaleTo(obj, {3, 3, 3}, 1);
    world.tweens().localMoveTo(obj, {3, 3, 0}, 1);
    world.tweens().moveY(obj, 5, 1);
    world.tweens().delayedCall(h, 0.1f, [&] { ++calls; });
    // Destroyed before any frame has run, while all four are still pending. The targets are of
    // both kinds: the object itself for three, its component for the delayed call.
    world.destroy(obj);
    runFrames(world, 90);  // the sanitizer build would catch a write into freed memory
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(world.tweens().count(), 0u);
}

TEST(EngineTween, WorldYMovesOnlyTheHeight) {
    eng::World world;
    auto& parent = world.createObject("Panel");
    // The parent's height makes world and local differ: reaching world height 130 means a local y
    // of 30, so a tween that wrote 130 into the local position would end at 230.
    parent.transform.localPosition = {0, 100, 0};
    auto& obj = world.createObject("Text", &parent);
    obj.transform.localPosition = {4, 0, 0};
    world.frame();
    world.tweens().moveY(obj, 130, 0.5f).setEase(eng::Ease::Linear);
    runFrames(world, 31);
    EXPECT_FLOAT_EQ(obj.transform.position().y, 130);
    EXPECT_FLOAT_EQ(obj.transform.position().x, 4);
}

TEST(EngineTween, EasesStartAtZeroAndEndAtOne) {
    for (auto e :
         {eng::Ease::Linear, eng::Ease::InQuad, eng::Ease::OutQuad, eng::Ease::InOutQuad,
          eng::Ease::OutCubic, eng::Ease::OutBack, eng::Ease::OutElastic, eng::Ease::OutBounce}) {
        // Just the ends are fixed for every curve; in between, OutBack and OutElastic go beyond 1.
        EXPECT_NEAR(eng::applyEase(e, 0), 0, 1e-5);
        EXPECT_NEAR(eng::applyEase(e, 1), 1, 1e-5);
    }
}

}  // namespace
