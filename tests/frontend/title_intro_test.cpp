// The title's intro, played or skipped. A plain visit to the browser's page shows the finished
// title as its loading picture and asks the game to start from it (--skip-title-intro): the
// title then stands finished in its first frame and takes a tap at once; a title reached later
// in the run plays its intro as ever.
#include "frontend/title_intro.h"

#include "front_support.h"
#include "frontend/title_text.h"

namespace {

struct TitleLook {
    float pieceScale;  // the first piece of the title
    bool tapShown, sceneryShown;
};
TitleLook lookAt(FrontWorld& f) {
    auto& title = f.component<TitleText>("Title");  // the hidden pieces, through its references
    return {title.titleImage_1->transform.localScale.x, title.tapText->activeSelf(),
            title.tileMap->activeSelf()};
}

TEST(TitleIntro, SkippedTheTitleStandsFinishedAndTakesATapAtOnce) {
    const struct {
        bool skip;
        TitleLook first;    // in the title's first frame
        const char* after;  // the scene 1.6 s after a tap in its second frame
    } cases[] = {{true, {1, true, true}, "OpeningScene"}, {false, {0, false, false}, "TitleScene"}};
    for (const auto& c : cases) {
        if (c.skip) title_intro::skipNext();
        FrontWorld f;
        f.open("TitleScene");
        f.frames(1);
        const TitleLook seen = lookAt(f);
        EXPECT_FLOAT_EQ(seen.pieceScale, c.first.pieceScale) << "skip " << c.skip;
        EXPECT_EQ(seen.tapShown, c.first.tapShown) << "skip " << c.skip;
        EXPECT_EQ(seen.sceneryShown, c.first.sceneryShown) << "skip " << c.skip;
        f.tapAt(f.centre());
        f.seconds(1.6f);  // the cover's growth
        EXPECT_EQ(f.scene(), c.after) << "skip " << c.skip;
    }
}

TEST(TitleIntro, OnlyTheFirstTitleSkipsIt) {
    title_intro::skipNext();
    FrontWorld f;
    f.open("TitleScene");
    f.frames(1);
    EXPECT_TRUE(lookAt(f).tapShown);
    f.open("TitleScene");  // back at the title later in the run
    f.frames(1);
    const TitleLook again = lookAt(f);
    EXPECT_FLOAT_EQ(again.pieceScale, 0);
    EXPECT_FALSE(again.tapShown);
    f.seconds(3);  // the intro over: the title as the skipped one started (the prompt blinks)
    const TitleLook later = lookAt(f);
    EXPECT_FLOAT_EQ(later.pieceScale, 1);
    EXPECT_TRUE(later.sceneryShown);
}

}  // namespace
