// The record details of a stage: best time as minutes:seconds ("–" before any clear), coins,
// score and the four rank lines, in a pop-up that springs open and closes with the input gate shut
// while it moves.
#include "front_support.h"
#include "frontend/detail_pop_up.h"
#include "frontend/start_scene_manager.h"

namespace {

// Minutes are not padded but seconds are: 65 is 1 * 60 + 5, so "1:05". Zero gives "0:00" here, so
// the dash for a stage without a clear is not this function's work.
TEST(FrontendDetails, BestTimeAsMinutesAndSeconds) {
    const struct {
        int seconds;
        const char* shown;
    } cases[] = {{0, "0:00"}, {9, "0:09"}, {65, "1:05"}, {600, "10:00"}, {5999, "99:59"}};
    for (const auto& c : cases) EXPECT_EQ(frontend::FormatBestTime(c.seconds), c.shown);
}

// The records are put on the keeper before the stage select loads, and the keeper outlives that
// load, so the pop-up finds them there. Stage 4 gets rank lines but no time, which makes it the
// stage never cleared.
struct DetailsScene : FrontWorld {
    DetailsScene() {
        GameManager& gm = keeper();
        gm.time_stage2 = 65;
        gm.jem_stage2 = 42;
        gm.score_stage2 = 318;
        // The rank lines are the keeper's configuration; fixed here so stage tuning leaves the
        // test alone.
        gm.rankSS_stage2 = 350;
        gm.rankS_stage2 = 320;
        gm.rankA_stage2 = 270;
        gm.rankB_stage2 = 200;
        gm.rankS_stage4 = 500;
        gm.rankA_stage4 = 430;
        gm.rankSS_stage4 = 560;
        gm.rankB_stage4 = 300;
        open("StartScene");
        seconds(2.1f);
    }
    std::string shown(const char* name) { return component<eng::Text>(name).text; }
};

TEST(FrontendDetails, ThePopUpShowsTheStagesRecords) {
    // The rank columns run S, A, SS, B, not from best to worst; keep that order when adding a
    // case.
    const struct {
        int stage;
        const char* title;
        const char* time;
        const char* jem;
        const char* score;
        const char* rankS;
        const char* rankA;
        const char* rankSS;
        const char* rankB;
    } cases[] = {{2, "Stage2", "1:05", "42", "318", "320", "270", "350", "200"},
                 // locked, never cleared: no best time to show
                 {4, "Stage4", "\u2013", "0", "0", "500", "430", "560", "300"}};
    for (const auto& c : cases) {
        // A new world for each case lets the sound count below be exactly 1.
        DetailsScene f;
        f.tapOn("Detail" + std::to_string(c.stage));
        EXPECT_EQ(f.plays("SE_DECIDE"), 1);
        ASSERT_TRUE(f.world.find("DetailPopUp"));
        EXPECT_EQ(f.shown("DetailTitle"), c.title);
        EXPECT_EQ(f.shown("DetailTime"), c.time);
        EXPECT_EQ(f.shown("DetailJem"), c.jem);
        EXPECT_EQ(f.shown("DetailScore"), c.score);
        EXPECT_EQ(f.shown("DetailRankS"), c.rankS) << "the keeper's rank lines";
        EXPECT_EQ(f.shown("DetailRankA"), c.rankA);
        EXPECT_EQ(f.shown("DetailRankSS"), c.rankSS);
        EXPECT_EQ(f.shown("DetailRankB"), c.rankB);
    }
}

TEST(FrontendDetails, AStageOutsideOneToFiveChangesOnlyTheTitle) {
    DetailsScene f;
    f.tapOn("Detail2");
    // SetUp is called directly on the open pop-up, because no card leads to stage 7. The texts of
    // stage 2 must stay as they were, so its 65 s still reads "1:05".
    f.component<DetailPopUp>("DetailPopUp").SetUp(7);
    EXPECT_EQ(f.shown("DetailTitle"), "Stage7");
    EXPECT_EQ(f.shown("DetailTime"), "1:05");
    EXPECT_EQ(f.shown("DetailScore"), "318");
}

TEST(FrontendDetails, TheLabelSinksWhileTheButtonIsHeld) {
    DetailsScene f;
    // Positions come from the layout, so it has to run before the resting height and the press
    // point are read.
    f.ui->layout(f.world);
    eng::GameObject& label = f.object("DetailLabel3");
    float rest = label.transform.position().y;
    eng::Vec2 at = f.component<eng::RectTransform>("Detail3").pointAt({0.5f, 0.5f});
    f.world.input().pointerDown(at);
    f.frames(1);
    EXPECT_NEAR(label.transform.position().y, rest - 20, 1e-3) << "20 canvas units at 1280x720";
    f.world.input().pointerUp(at + eng::Vec2{300, 0});  // released off the button
    f.frames(1);
    EXPECT_NEAR(label.transform.position().y, rest, 1e-3);
    EXPECT_FALSE(f.world.find("DetailPopUp")) << "no click when released elsewhere";
}

TEST(FrontendPopUp, OpensWithAnOvershootAndClosesOnce) {
    DetailsScene f;
    f.tapOn("Detail1");
    // Taken while the pop-up is shown, because find passes over hidden objects; the reference
    // still serves after the close, which only deactivates it.
    eng::GameObject& popUp = f.object("DetailPopUp");
    EXPECT_NEAR(popUp.transform.localScale.x, 0.1f, 1e-6) << "it springs from a tenth";
    f.frames(12);
    EXPECT_NEAR(popUp.transform.localScale.x, 1.2f, 1e-3) << "past its size at 0.2 s";
    // With the 12 frames before, this makes 19, just over 0.3 s, by which time the scale has
    // settled at exactly 1 and the gate is open again.
    f.frames(7);
    EXPECT_EQ(popUp.transform.localScale, eng::Vec3(1, 1, 1));
    EXPECT_TRUE(StartSceneManager::Instance()->buttonPlayable);

    auto& details = f.component<DetailPopUp>("DetailPopUp");
    details.ClosePopUp();
    details.ClosePopUp();  // the first one shut the gate
    EXPECT_EQ(f.plays("SE_CANCEL"), 1);
    EXPECT_FALSE(StartSceneManager::Instance()->buttonPlayable);
    f.frames(6);
    EXPECT_GT(popUp.transform.localScale.x, 1.0f) << "it swells before it goes";
    // 19 frames from the close as well, 6 of them spent checking the swell. The scale has to be
    // back at 1 although the pop-up is now hidden.
    f.frames(13);
    EXPECT_FALSE(popUp.activeSelf());
    EXPECT_EQ(popUp.transform.localScale, eng::Vec3(1, 1, 1)) << "kept for the next opening";
    EXPECT_TRUE(StartSceneManager::Instance()->buttonPlayable);
}

TEST(FrontendPopUp, ItsBackdropKeepsTapsFromTheCardsBehind) {
    DetailsScene f;
    f.tapOn("Detail1");
    // 0.4 s is 24 frames, more than the opening takes, so the gate is open again and only the
    // backdrop can be what stops the next tap.
    f.seconds(0.4f);
    f.tapOn("Stage1");
    EXPECT_EQ(f.plays("SE_DECIDE"), 1) << "only the records button was heard";
    f.tapOn("DetailClose");
    EXPECT_EQ(f.plays("SE_CANCEL"), 1);
    // The same wait for the closing: until it ends the gate is shut, and the card would stay
    // silent for that reason instead.
    f.seconds(0.4f);
    EXPECT_FALSE(f.world.find("DetailPopUp"));
    f.tapOn("Stage1");
    EXPECT_EQ(f.plays("SE_DECIDE"), 2) << "the card answers again";
}

}  // namespace
