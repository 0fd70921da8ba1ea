// The scene map: every change of scene runs behind the cover, with the waits of each trigger.
// The title leads to the opening until it has been watched, then to stage select; a stage
// starts as the game scene with its layout beside it; the stage-select scene keeps its controls
// shut for its first two seconds. (The stories and the thank-you screen end in their own tests.)
#include "core/fade_panel.h"
#include "engine/base/log.h"
#include "front_support.h"
#include "frontend/stage_select_button.h"
#include "frontend/start_scene_manager.h"

namespace {

TEST(FrontendSceneMap, TitleGoesToTheOpeningUntilItHasBeenWatched) {
    const struct {
        bool watched;
        const char* next;
    } cases[] = {{false, "OpeningScene"}, {true, "StartScene"}};
    for (const auto& c : cases) {
        FrontWorld f;
        f.open("TitleScene");
        f.frames(1);
        f.keeper().openingViewed = c.watched;
        f.seconds(2.6f);
        f.tapAt(f.centre());  // the click is heard on the release, the second frame
        f.frames(89);
        EXPECT_EQ(f.scene(), "TitleScene") << c.next;
        // 0.5 s into the cover's 1 s growth: the next scene opens before it is complete.
        float cover = f.object("Cover").transform.localScale.x;
        EXPECT_GT(cover, 0.6f);
        EXPECT_LT(cover, 0.9f);
        f.frames(1);
        EXPECT_EQ(f.scene(), c.next) << "1.5 s after the tap";
    }
}

TEST(FrontendSceneMap, AStageStartsAsTheGameSceneWithItsLayoutBeside) {
    for (int stage : {2, 5}) {
        FrontWorld f;
        GameManager& gm = f.keeper();
        gm.clearStage = 1;
        gm.rank_stage1 = gm.rank_stage2 = gm.rank_stage3 = gm.rank_stage4 = 3;
        f.open("StartScene");
        f.seconds(2.1f);
        f.tapOn("Stage" + std::to_string(stage));
        EXPECT_EQ(f.plays("SE_DECIDE"), 1);
        EXPECT_FALSE(StartSceneManager::Instance()->buttonPlayable) << "a stage is chosen once";
        f.frames(77);
        EXPECT_EQ(f.scene(), "StartScene");
        f.frames(1);
        EXPECT_EQ(f.scene(), "InGame+Stage" + std::to_string(stage)) << "0.3 s + 1 s after";
    }
}

TEST(FrontendSceneMap, StageSelectKeepsItsControlsShutForTwoSeconds) {
    FrontWorld f;
    f.keeper();
    f.world.time().timeScale = 0;  // as a stage left from its pause menu leaves it
    f.open("StartScene");
    f.frames(1);
    EXPECT_EQ(f.world.time().timeScale, 1);
    EXPECT_EQ(f.object("Cover").transform.localScale, eng::Vec3(1, 1, 1));

    f.frames(59);
    EXPECT_EQ(f.plays("BGM"), 0);
    f.frames(1);
    EXPECT_EQ(f.plays("BGM"), 1) << "music and uncovering 1 s in";
    f.frames(1);
    EXPECT_LT(f.object("Cover").transform.localScale.x, 1.0f);

    f.frames(29);
    f.tapOn("Stage1");
    f.component<StageSelectButton>("Stage1").OnClick();  // not even a direct call gets through
    EXPECT_EQ(f.plays("SE_DECIDE"), 0);
    EXPECT_FALSE(StartSceneManager::Instance()->buttonPlayable);

    f.frames(27);
    EXPECT_FALSE(StartSceneManager::Instance()->buttonPlayable);
    f.frames(1);
    EXPECT_TRUE(StartSceneManager::Instance()->buttonPlayable) << "2 s after the start";
    EXPECT_FALSE(f.world.find("Cover")) << "the cover is gone";
    f.tapOn("Stage1");
    EXPECT_EQ(f.plays("SE_DECIDE"), 1);
}

}  // namespace
