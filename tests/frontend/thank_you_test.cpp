// The thank-you screen: shut for its first two seconds, then one tap anywhere marks it seen
// (durably, at the tap) and leads back to the title behind the cover two seconds later.
#include "front_support.h"

namespace {

TEST(FrontendThankYou, OneTapMarksItSeenAndLeadsToTheTitle) {
    FrontWorld f;
    GameManager& gm = f.keeper();
    f.open("ThankYouScene");
    f.frames(1);
    EXPECT_EQ(f.object("Cover").transform.localScale, eng::Vec3(1, 1, 1)) << "starts covered";
    f.seconds(1.5f);
    f.tapAt(f.centre());
    EXPECT_EQ(f.plays("SE_DECIDE"), 0) << "not ready in the first 2 s";
    EXPECT_FALSE(f.store->hasKey("ThankYouViewed"));

    f.seconds(0.6f);
    f.tapAt(f.centre());
    EXPECT_EQ(f.plays("SE_DECIDE"), 1);
    EXPECT_TRUE(gm.thankYouViewed);
    EXPECT_EQ(f.durable("ThankYouViewed"), 1) << "durable at the tap, before leaving";
    f.tapAt(f.centre());
    EXPECT_EQ(f.plays("SE_DECIDE"), 1) << "one tap only";

    f.frames(57);
    EXPECT_TRUE(f.world.find("Cover")) << "the cover closes 1 s after the tap";
    f.frames(59);
    EXPECT_EQ(f.scene(), "ThankYouScene");
    f.frames(1);
    EXPECT_EQ(f.scene(), "TitleScene") << "2 s after the tap";
}

}  // namespace
