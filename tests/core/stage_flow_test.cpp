// The stage flow in the game scene with the test layout: the start sequence and its lead-in,
// the clock, the respawn after a death, the full restart and the end sequence at the goal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/game_starter.h"
#include "engine/animation/animator.h"
#include "engine/base/log.h"
#include "engine/platform/browser.h"
#include "engine/ui/text.h"
#include "player/camera_move.h"
#include "player/move_controller.h"
#include "stage_objects/enemy_boss.h"
#include "support/in_game_scene.h"

namespace {

// Runs the game scene with its test layout and checks the stage flow against the clock: start,
// respawn, restart and goal. A test calls a method of the flow, or moves the player into
// something, then advances frames and reads flags, visible objects and sound counts just before
// and just after each expected moment. InGameScene holds the world, the flow and the save keeper,
// and its startPlaying() takes a test past the lead-in to the point where play is open. Times
// depend on those before them, so changing one wait moves the later marks.
TEST(StageFlow, TheStartTakesTheStagesValuesAndOpensPlayOnlyAfterTheLeadIn) {
    InGameScene s;
    ASSERT_TRUE(s.loaded);
    // One frame lets the scene's start-up copy the stage's values into the flow. The marks below
    // are counted from here.
    s.run(1);
    StageManager& f = *s.flow;
    EXPECT_EQ(f.stage, 1);
    EXPECT_EQ(f.timeLimit, 120);
    EXPECT_FLOAT_EQ(f.coinScoreRate, 0.1f);
    EXPECT_EQ(f.score_rankSS, 110);
    EXPECT_EQ(f.score_rankB, 60);
    EXPECT_TRUE(s.shown("BackGround1"));
    for (const char* other : {"BackGround2", "BackGround3", "BackGround4", "BackGround5"})
        EXPECT_FALSE(s.shown(other)) << other;
    EXPECT_TRUE(s.playing("BGM"));
    EXPECT_EQ(s.object("PlayerIcon").transform.localScale, eng::Vec3(0, 0, 0));

    // Seconds after the first frame: 0.5 s wait, the 1 s fade, 0.2 s, the spawn sound, 0.3 s.
    struct Mark {
        float at;
        bool coverShown;
        int spawnSounds;
        bool playable;
    } marks[] = {
        {0.49f, true, 0, false},  {1.55f, false, 0, false}, {1.69f, false, 0, false},
        {1.71f, false, 1, false}, {1.99f, false, 1, false}, {2.0f, false, 1, true},
    };
    float now = 0;
    for (const Mark& m : marks) {
        // The marks are absolute times, so each pass runs only the difference: from 0.49 to 1.55
        // is 1.06 s. Rows have to stay in rising order.
        s.runSeconds(m.at - now);
        now = m.at;
        EXPECT_EQ(s.shown("Cover"), m.coverShown) << "at " << m.at;
        EXPECT_EQ(s.plays("SE_SPAWN"), m.spawnSounds) << "at " << m.at;
        EXPECT_EQ(f.isPlayable, m.playable) << "at " << m.at;
        EXPECT_EQ(f.buttonPlayable, m.playable) << "at " << m.at;
        EXPECT_EQ(f.time, 0) << "the clock stands still during the lead-in, at " << m.at;
    }
    EXPECT_EQ(s.object("PlayerIcon").transform.localScale, eng::Vec3(8, 8, 8));
}

TEST(StageFlow, TheClockCountsScaledTimeOnlyWhilePlayable) {
    InGameScene s;
    s.startPlaying();
    StageManager& f = *s.flow;
    s.runSeconds(1);
    EXPECT_NEAR(f.time, 1.0f, 1e-3);
    f.isPlayable = false;
    s.runSeconds(0.5f);
    EXPECT_NEAR(f.time, 1.0f, 1e-3);
    f.isPlayable = true;
    // Half speed for one second adds 0.5 s to the clock, and the half second with play closed
    // added nothing, so the sum is 1.5.
    s.world.time().timeScale = 0.5f;
    s.runSeconds(1);
    EXPECT_NEAR(f.time, 1.5f, 1e-3);
}

TEST(StageFlow, ARespawnKeepsTheAttemptAndRevivesOnlyWhatIsUnderReviveObjects) {
    InGameScene s;
    s.startPlaying();
    StageManager& f = *s.flow;
    s.runSeconds(1);
    f.coin = 12;
    f.keyCount = 2;
    const float clock = f.time;
    // Coin1 and StageKey lie under ReviveObjects and LooseCoin does not; the later checks rest on
    // that difference.
    for (const char* taken : {"Coin1", "StageKey", "LooseCoin"}) s.object(taken).setActive(false);
    eng::GameObject& boss = s.object("Boss");
    boss.transform.localScale = {0.5f, 0.5f, 0.5f};
    boss.getComponent<Enemy_Boss>()->HP = 1;
    auto& mover = s.component<MoveController>("Player");
    mover.checkPoint = {3, 0, 0};
    s.component<eng::AudioSource>("SE_CHARGE").Play();  // the player's charging hum
    // Read before Respawn(), because the player is moved to the check point later while the burst
    // must stay where the death happened.
    const eng::Vec3 diedAt = s.object("Player").transform.position();

    f.Respawn();
    EXPECT_FALSE(f.isPlayable);
    EXPECT_FALSE(f.buttonPlayable);
    EXPECT_FALSE(s.shown("Player"));
    EXPECT_FALSE(s.playing("SE_CHARGE"));
    EXPECT_EQ(s.plays("SE_DEATH"), 1);
    EXPECT_EQ(s.object("BreakEffect").transform.position(), diedAt);

    // The respawn sound is due 0.5 s after the death, so it is checked at 0.45 s and again at 0.55
    // s.
    s.runSeconds(0.45f);
    EXPECT_EQ(s.plays("SE_RESPAWN"), 0);
    s.runSeconds(0.1f);
    EXPECT_EQ(s.plays("SE_RESPAWN"), 1);
    EXPECT_FALSE(s.shown("Player"));
    // Revival comes with the player's return and not with the sound, so the coin is still gone
    // here.
    EXPECT_FALSE(s.shown("Coin1"));

    s.runSeconds(1);  // 1.55 s after the death
    EXPECT_TRUE(s.shown("Player"));
    EXPECT_NEAR(s.object("Player").transform.position().x, 3, 1e-4);
    EXPECT_TRUE(s.shown("Coin1"));
    EXPECT_TRUE(s.shown("StageKey"));
    EXPECT_FALSE(s.shown("LooseCoin")) << "outside ReviveObjects nothing comes back";
    EXPECT_EQ(boss.transform.localScale, boss.getComponent<Enemy_Boss>()->defaultScale);
    EXPECT_EQ(boss.getComponent<Enemy_Boss>()->HP, 3);
    EXPECT_FALSE(f.isPlayable);

    s.runSeconds(0.94f);  // 2.49 s
    EXPECT_FALSE(f.isPlayable);
    EXPECT_EQ(f.time, clock) << "the clock stood still while dead";
    s.runSeconds(0.02f);
    EXPECT_TRUE(f.isPlayable);
    EXPECT_TRUE(f.buttonPlayable);
    EXPECT_EQ(f.coin, 12);
    EXPECT_EQ(f.keyCount, 2);

    // This brings the time since the death to 3.11 s, just past the burst's 3 s.
    s.runSeconds(0.6f);
    for (const auto& o : s.world.allObjects())
        EXPECT_NE(o->name, "BreakEffect") << "the burst clears itself away after 3 s";
}

TEST(StageFlow, FallingIntoTheDeadZoneSendsThePlayerBackToItsCheckPoint) {
    InGameScene s;
    s.startPlaying();
    s.component<MoveController>("Player").checkPoint = {-2, 0, 0};
    s.object("Player").transform.setPosition({0, -40, 0});
    // Contact with the zone may take a few frames to register. The loop ends as soon as the player
    // is hidden, so the wait below starts close to the death.
    for (int i = 0; i < 10 && s.shown("Player"); ++i) s.run(1);
    EXPECT_FALSE(s.shown("Player"));
    EXPECT_EQ(s.plays("SE_DEATH"), 1);
    s.runSeconds(2.5f);
    EXPECT_TRUE(s.flow->isPlayable);
    // Wider than the margin in the respawn test, because play is open again and the player may
    // already have moved a little.
    EXPECT_NEAR(s.object("Player").transform.position().x, -2, 0.05);
}

TEST(StageFlow, ADeathAfterTheGoalSendsNobodyBackAndTheResultStaysWithPlayClosed) {
    // Seconds after the goal contact: in its slow motion, in the end sequence, at the result.
    for (float after : {1.0f, 3.5f, 9.0f}) {
        SCOPED_TRACE("dead zone " + std::to_string(after) + " s after the goal");
        InGameScene s;
        s.startPlaying();
        StageManager& f = *s.flow;
        f.StageEnd();
        const float goalTime = f.time;
        s.runSeconds(after);
        // Begun after the goal's own frames, so the count below covers only the fall into the
        // zone.
        eng::log::Capture cap;
        s.object("Player").transform.setPosition({0, -40, 0});
        s.run(3);
        EXPECT_EQ(cap.count("a death outside play sends nobody back"), 1u) << "the zone was hit";
        EXPECT_EQ(s.plays("SE_DEATH"), 0);
        EXPECT_FALSE(f.isPlayable);
        // Brings every case to about 9.5 s after the goal: 8.5 s more for the first, 6 s for the
        // second and 0.5 s for the last. The slow motion and the result take a little over 7 s.
        s.runSeconds(std::max(0.0f, 9.5f - after));  // the whole end sequence and more
        EXPECT_FALSE(f.isPlayable) << "no respawn opens play behind the result";
        EXPECT_TRUE(f.buttonPlayable) << "the result's buttons open as usual";
        EXPECT_TRUE(s.shown("ResultPanel"));
        EXPECT_EQ(f.time, goalTime) << "the clock stays stopped under the result";
        EXPECT_EQ(s.plays("SE_RESPAWN"), 0);
        EXPECT_TRUE(cap.texts(eng::log::Level::Error).empty()) << "every object was found";
    }
}

TEST(StageFlow, ARestartResetsTheAttemptAndBringsBackAllOfTheStage) {
    for (bool musicWasStopped : {false, true}) {
        SCOPED_TRACE(musicWasStopped ? "music stopped at the goal" : "music playing");
        InGameScene s;
        s.startPlaying();
        StageManager& f = *s.flow;
        s.runSeconds(0.5f);
        f.coin = 7;
        f.keyCount = 1;
        // LooseCoin and the goal are included because a restart, unlike a respawn, also brings
        // back what lies outside ReviveObjects.
        for (const char* gone : {"Coin2", "LooseCoin", "Goal", "Boss"})
            s.object(gone).setActive(false);
        auto& mover = s.component<MoveController>("Player");
        mover.checkPoint = {5, 0, 0};
        // Moves the player off its starting place, so the later position check cannot pass without
        // a real reset.
        mover.GoToCheckPoint();
        if (musicWasStopped) s.component<eng::AudioSource>("BGM").Stop();
        // Counted after the optional Stop(), so any later difference comes from the restart alone:
        // one more start if the music was stopped, none if it was still playing.
        const int musicStarts = s.plays("BGM");

        f.Restart();
        EXPECT_FALSE(f.isPlayable);
        EXPECT_FALSE(f.buttonPlayable);
        EXPECT_EQ(s.plays("SE_RESPAWN"), 1);
        EXPECT_TRUE(s.shown("Cover")) << "the cover grows over the stage";
        // The cover needs a full second. At 0.95 s the old attempt must still be intact, and the
        // next 0.05 s completes the cover and resets it.
        s.runSeconds(0.95f);
        EXPECT_EQ(f.coin, 7) << "nothing is reset before the screen is covered";

        s.runSeconds(0.05f);
        EXPECT_EQ(f.coin, 0);
        EXPECT_EQ(f.keyCount, 0);
        EXPECT_EQ(f.time, 0);
        EXPECT_EQ(mover.checkPoint, mover.defaultRespawnPos);
        EXPECT_EQ(s.object("Player").transform.position(), mover.defaultRespawnPos);
        for (const char* back : {"Coin2", "LooseCoin", "Goal", "Boss", "Coin1", "StageKey"})
            EXPECT_TRUE(s.shown(back)) << back;
        EXPECT_TRUE(s.playing("BGM"));
        EXPECT_EQ(s.plays("BGM"), musicStarts + (musicWasStopped ? 1 : 0));

        // Stops one frame short of the full lead-in, so the single frame after it pins the opening
        // of play exactly.
        s.runSeconds(InGameScene::kLeadIn - 1.0f / 60);
        EXPECT_FALSE(f.isPlayable);
        s.run(1);
        EXPECT_TRUE(f.isPlayable) << "the start sequence played again";
        EXPECT_EQ(s.plays("SE_SPAWN"), 2);
    }
}

TEST(StageFlow, TheGoalSlowsTimeFreezesThePlayerAndShowsTheCountingResult) {
    InGameScene s;
    s.startPlaying();
    StageManager& f = *s.flow;
    f.time = 65.4f;  // as if played that long
    f.coin = 15;
    const float goalTime = f.time;
    auto& animator = s.component<eng::Animator>("PlayerIcon");
    auto& camera = s.component<CameraMove>("Main Camera");

    f.StageEnd();
    EXPECT_FALSE(f.isPlayable);
    EXPECT_FALSE(f.buttonPlayable);
    EXPECT_EQ(f.resultTime, goalTime);
    EXPECT_EQ(s.world.time().timeScale, 0.3f);
    EXPECT_FALSE(s.playing("BGM"));

    // 0.7 s of time at a scale of 0.3: about 2.33 s of real time.
    s.runSeconds(2.3f);
    EXPECT_EQ(s.world.time().timeScale, 0.3f);
    EXPECT_FALSE(animator.getBool("Goal"));
    // Steps to the very frame on which normal speed returns, since the marks below count from it.
    // The guard gives up after about half a second instead of looping forever.
    int guard = 0;
    while (s.world.time().timeScale != 1 && ++guard < 30) s.run(1);
    EXPECT_TRUE(animator.getBool("Goal"));
    EXPECT_EQ(f.time, goalTime) << "the clock shows the time of the goal contact";

    const float frozenY = s.object("Player").transform.position().y;
    struct Mark {
        float at;
        bool cameraStopped;
        int jumps;
        bool resultShown;
        int countSounds;
        bool buttons;
    } marks[] = {
        {0.95f, false, 0, false, 0, false}, {1.05f, true, 0, false, 0, false},
        {1.55f, true, 0, false, 0, false},  {1.65f, true, 1, false, 0, false},
        {1.85f, true, 1, false, 0, false},  {1.95f, true, 1, true, 0, false},
        {2.85f, true, 1, true, 0, false},   {2.95f, true, 1, true, 1, false},
        {4.85f, true, 1, true, 3, false},   {4.95f, true, 1, true, 3, true},
    };
    float now = 0;
    for (const Mark& m : marks) {
        s.runSeconds(m.at - now);
        now = m.at;
        EXPECT_EQ(camera.cameraStop, m.cameraStopped) << "at " << m.at;
        EXPECT_EQ(s.plays("SE_JUMP"), m.jumps) << "at " << m.at;
        EXPECT_EQ(s.shown("ResultPanel"), m.resultShown) << "at " << m.at;
        EXPECT_EQ(s.plays("SE_COUNT_LOOP"), m.countSounds) << "at " << m.at;
        EXPECT_EQ(f.buttonPlayable, m.buttons) << "at " << m.at;
        // Comparing floats for equality works here because m.at was set from this same literal and
        // never computed.
        if (m.at == 1.95f) {
            EXPECT_EQ(s.component<eng::Text>("TimeNum").text, "1:05");
            EXPECT_EQ(s.component<eng::Text>("JemNum").text, "×15");
            EXPECT_EQ(s.component<eng::Text>("TotalScore").text, "0");
            // The total will be 56, which is below the 60 needed for a B.
            EXPECT_EQ(s.component<eng::Text>("Grade").text, "C");
        }
    }
    // The player stands still from the end of the slow motion, so the whole difference in height
    // comes from the leap.
    EXPECT_NEAR(s.object("Player").transform.position().y, frozenY + 10, 0.01) << "the leap";
    EXPECT_FALSE(animator.getBool("Goal"));
    EXPECT_FALSE(f.isPlayable) << "the result stays with play closed";
    // The time is cut to whole seconds before it is subtracted: 120 - 65.4 is 54.6, which would
    // show 54 if it were cut afterwards. The coins' 1.5 is cut to 1, and the two make 56.
    EXPECT_EQ(s.component<eng::Text>("TimeScore").text, "55");  // 120 - 65
    EXPECT_EQ(s.component<eng::Text>("JemScore").text, "1");    // 15 x 0.1
    EXPECT_EQ(s.component<eng::Text>("TotalScore").text, "56");
}

TEST(StageFlow, ARestartFromTheResultEndsWhatTheGoalStillHadToDo) {
    InGameScene s;
    s.startPlaying();
    StageManager& f = *s.flow;
    f.StageEnd();
    // Waits for the first counting sound, however long the slow motion takes; 600 frames is the
    // limit, and the assertion below reports a sound that never came.
    for (int i = 0; i < 600 && s.plays("SE_COUNT_LOOP") == 0; ++i) s.run(1);
    ASSERT_TRUE(s.playing("SE_COUNT_LOOP"));
    s.tap("ResultRestartButton");
    EXPECT_FALSE(s.shown("ResultTimeLine"));
    EXPECT_FALSE(s.playing("SE_COUNT_LOOP")) << "the hidden panel stops counting";
    s.runSeconds(2.5f);  // past the moment the old result would have opened the buttons
    EXPECT_FALSE(f.buttonPlayable) << "still in the new start's lead-in";
    EXPECT_FALSE(s.component<eng::Animator>("PlayerIcon").getBool("Goal"));
    // Now 3.05 s after the tap: one second for the cover, then the two seconds or so of the
    // lead-in.
    s.runSeconds(0.55f);
    EXPECT_TRUE(f.isPlayable);
    EXPECT_TRUE(f.buttonPlayable);
}

TEST(StageFlow, TheResultButtonsFollowTheStageAndTheStoryFlags) {
    // endingViewed counts only for stage 4 and thankYouViewed only for stage 5. So stage 4 with
    // only thankYouViewed set still offers the next button, and so does stage 5 with only
    // endingViewed.
    struct Case {
        int stage;
        bool endingViewed, thankYouViewed;
        bool next;
    } cases[] = {
        {1, false, false, false}, {3, false, false, false}, {4, false, false, true},
        {4, true, false, false},  {4, false, true, true},   {5, false, false, true},
        {5, false, true, false},  {5, true, false, true},
    };
    InGameScene s;
    s.startPlaying();
    for (const Case& c : cases) {
        s.flow->stage = c.stage;
        s.keeper->endingViewed = c.endingViewed;
        s.keeper->thankYouViewed = c.thankYouViewed;
        s.flow->StageEnd();
        // activeSelf() reads the button's own switch, since the panel around it is still hidden
        // right after StageEnd(). The two buttons are always opposites.
        EXPECT_EQ(s.object("ResultNextButton").activeSelf(), c.next) << "stage " << c.stage;
        EXPECT_EQ(s.object("ResultSelectButton").activeSelf(), !c.next) << "stage " << c.stage;
    }
}

TEST(StageFlow, AGameStarterLogsStartAndRunsASecondStartSequence) {
    InGameScene s;
    s.world.createObject("Starter").addComponent<GameStarter>();
    eng::log::Capture cap;
    s.startPlaying();
    const auto infos = cap.texts(eng::log::Level::Info);
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "Start"), 1);
    // One sound comes from the scene's own start and one from the starter's.
    EXPECT_EQ(s.plays("SE_SPAWN"), 2);
}

TEST(StageFlow, TheGameSceneAloneLogsItsMissingLayoutAndRuns) {
    eng::World world;
    // Only the game scene is loaded, without a stage layout, so lookups of stage objects come back
    // empty. The 200 frames, about 3.3 s, outlast the lead-in.
    world.setContent(testing_support::sourceContent());
    eng::log::Capture cap;
    ASSERT_TRUE(world.loadSceneNow("InGame"));
    testing_support::runFrames(world, 200);
    EXPECT_TRUE(cap.contains("missing object 'StageData'"));
    EXPECT_TRUE(cap.contains("missing object 'ReviveObjects'"));
    EXPECT_TRUE(StageManager::Instance()->isPlayable);
    StageManager::Instance()->Respawn();
    StageManager::Instance()->StageEnd();
    // No check follows: the point is that the respawn and the end sequence run through without
    // their objects. 400 frames are about 6.7 s.
    testing_support::runFrames(world, 400);
}

// A phone's screen must not dim while the ball is in play (a full restart included), and must
// be let go at the result and whenever the stage is left.
TEST(StageFlow, TheScreenIsKeptOnFromTheOpeningOfPlayToTheResultOrTheStagesEnd) {
    using eng::platform::screenKeptOn;
    for (const char* ending : {"the goal", "leaving the stage", "a restart"}) {
        SCOPED_TRACE(ending);
        // This setting is kept outside the world and outlives a scene, so it is cleared before
        // each case, and once more at the end for the tests that follow.
        eng::platform::keepScreenOn(false);
        InGameScene s;
        // Five frames short of the opening of play; the ten frames after the check go five past
        // it.
        s.run(framesFor(InGameScene::kLeadIn) - 5);
        EXPECT_FALSE(screenKeptOn()) << "not during the lead-in";
        s.run(10);
        EXPECT_TRUE(screenKeptOn()) << "play is open";
        StageManager& f = *s.flow;
        if (std::string(ending) == "the goal") {
            f.StageEnd();
            EXPECT_FALSE(screenKeptOn()) << "the result";
        } else if (std::string(ending) == "leaving the stage") {
            ASSERT_TRUE(s.world.loadSceneNow("StartScene"));
            s.run(1);
            EXPECT_FALSE(screenKeptOn()) << "the stage select";
        } else {
            f.Restart();
            // Five seconds span the cover and the new lead-in, during which isPlayable is false.
            // The screen must stay on through that gap, so it cannot simply follow isPlayable.
            for (int second = 0; second < 5; ++second) {
                s.runSeconds(1);
                EXPECT_TRUE(screenKeptOn()) << "still playing, " << second << " s into it";
            }
        }
    }
    eng::platform::keepScreenOn(false);
}

}  // namespace

namespace {

// The score is made at the goal contact; a coin flown through in the slow motion afterwards
// stays where it lies, and the panel shows the coins that were scored and saved.
TEST(StageFlow, ACoinAfterTheGoalContactChangesNothingAndThePanelShowsTheScoredCoins) {
    InGameScene s;
    s.startPlaying();
    StageManager& f = *s.flow;
    f.time = 30;
    f.coin = 15;
    f.StageEnd();
    s.object("Player").transform.setPosition({26, 6, 0});  // onto LooseCoin
    s.run(10);
    EXPECT_EQ(f.coin, 15);
    EXPECT_TRUE(s.object("LooseCoin").activeSelf()) << "the coin is not taken";
    // The panel appears about 4.3 s after the goal, 2.33 s of slow motion and 1.95 s more, so its
    // coin text is set by now.
    s.runSeconds(6);
    EXPECT_EQ(s.component<eng::Text>("JemNum").text, "×15");
    EXPECT_EQ(s.store->getInt("Jem_Stage1"), 15);
    // A new attempt counts pickups again.
    f.Restart();
    // A restart takes about three seconds to open play again, and a pickup before that would not
    // count.
    s.runSeconds(4);
    s.object("Player").transform.setPosition({26, 6, 0});
    s.run(5);
    // The counter went back to 0 and the same spot now yields one coin, which also proves that the
    // earlier move really did touch it.
    EXPECT_EQ(f.coin, 1);
}

}  // namespace
