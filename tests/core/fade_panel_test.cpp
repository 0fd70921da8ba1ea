// The cover: FadeOut grows it to full size and leaves it shown; FadeIn shrinks it from full
// size, whatever it was, and hides it after the fade in unscaled time.
#include "core/fade_panel.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

using testing_support::runFrames;

struct Cover {
    eng::World world;
    eng::GameObject* image;
    FadePanel* panel;
    Cover() {
        auto& obj = world.createObject("FadePanel");
        image = &world.createObject("Cover", &obj);
        panel = &obj.addComponent<FadePanel>();
        panel->fadeImage = image->ref();
        panel->fadeTime = 0.5f;
    }
};

TEST(FadePanel, FadeOutCoversAndStaysShown) {
    Cover c;
    c.image->setActive(false);
    c.panel->FadeOut();
    EXPECT_TRUE(c.image->activeSelf());
    EXPECT_EQ(c.image->transform.localScale, eng::Vec3(0, 0, 0));
    runFrames(c.world, 40);
    EXPECT_EQ(c.image->transform.localScale, eng::Vec3(1, 1, 1));
    EXPECT_TRUE(c.image->activeSelf());
}

TEST(FadePanel, FadeInStartsFromFullSizeAndEndsHiddenEvenWhenPaused) {
    Cover c;
    c.image->transform.localScale = {0.2f, 0.2f, 0.2f};
    c.world.time().timeScale = 0;  // the hide counts unscaled time
    c.panel->FadeIn();
    EXPECT_EQ(c.image->transform.localScale, eng::Vec3(1, 1, 1));
    runFrames(c.world, 29);
    EXPECT_TRUE(c.image->activeSelf());
    runFrames(c.world, 2);
    EXPECT_FALSE(c.image->activeSelf());
}

TEST(FadePanel, FadeInShrinksWithTheDefaultEasing) {
    Cover c;
    c.world.frame();
    c.panel->FadeIn();
    runFrames(c.world, 15);  // half of 0.5 s
    EXPECT_NEAR(c.image->transform.localScale.x, 0.25f, 1e-4);
}

}  // namespace
