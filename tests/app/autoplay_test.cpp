// The autoplay bot: its flight model on its own, the bot steering the real ball through the
// pointer in a small world, and the game run from the command line clearing the first stage.
#include "app/autoplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "app/bot_route.h"
#include "app/options.h"
#include "core/game_manager.h"
#include "core/stage_manager.h"
#include "engine/base/log.h"
#include "engine/physics/body_components.h"
#include "support/test_support.h"

namespace {

using chargeball::aimLaunch;
using chargeball::Autoplay;

// Tests the bot from plain arithmetic up to the finished program. The aim and menu tests pass
// numbers straight to aimLaunch and MenuPilot::stageToPlay, and heightAt recomputes each flight so
// the aim is checked by separate physics. The steering tests build a BotWorld, which has run one
// frame and opened play by the time its constructor returns, then add a route and step frames. The
// whole-game tests start the executable and read its records back through a second run with
// --print-prefs, so the save folder is what links the two runs.
constexpr float kGravity = 9.81f * 4;  // the ball's pull in free flight
// The largest charge used here, 2000, gives a speed of 40. On level ground that carries 40 * 40 /
// 39.24, about 40.8 across, so a spot at 20 is within reach and one at 200 is not.
constexpr float kPerCharge = 0.02f;    // launch speed per unit of charge: one step, mass 1

// Height of the flight above the launch point when it is `dx` across.
float heightAt(const chargeball::AimedLaunch& a, float dx) {
    float vx = a.direction.x * a.charge * kPerCharge, vy = a.direction.y * a.charge * kPerCharge;
    // A flight to the left has both dx and vx negative, so the time still comes out positive. A
    // launch straight up has vx = 0 and cannot be checked this way.
    float t = dx / vx;
    return vy * t - 0.5f * kGravity * t * t;
}

TEST(AutoplayAim, EveryKindOfFlightPassesThroughTheSpot) {
    struct Case {
        eng::Vec2 to;
        // Goes to aimLaunch as its last argument: 0 asks for the gentle flight, 1 for the line
        // drive at full charge, 2 for one flatter than the gentle one.
        int arc;
    };
    const Case cases[] = {{{20, 0}, 0},  {{20, 0}, 1},  {{20, 0}, 2}, {{12, 4}, 0},
                          {{-15, 2}, 0}, {{-15, 2}, 2}, {{8, -6}, 1}, {{30, 8}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE("to (" + std::to_string(c.to.x) + ", " + std::to_string(c.to.y) + ") arc " +
                     std::to_string(c.arc));
        auto a = aimLaunch({0, 0}, c.to, kGravity, kPerCharge, 50, 2000, c.arc);
        ASSERT_TRUE(a.found);
        EXPECT_NEAR(std::hypot(a.direction.x, a.direction.y), 1.f, 1e-4f);
        // The launch must head towards the spot; with the wrong sign heightAt would be working
        // with a negative time.
        EXPECT_EQ(a.direction.x < 0, c.to.x < 0);
        EXPECT_GE(a.charge, 100.f);
        EXPECT_LE(a.charge, 2000.f);
        EXPECT_NEAR(heightAt(a, c.to.x), c.to.y, 0.05f);
    }
    // The gentle flight is the higher one; the line drive uses the whole charge.
    auto gentle = aimLaunch({0, 0}, {20, 0}, kGravity, kPerCharge, 50, 2000, 0);
    auto flat = aimLaunch({0, 0}, {20, 0}, kGravity, kPerCharge, 50, 2000, 2);
    auto line = aimLaunch({0, 0}, {20, 0}, kGravity, kPerCharge, 50, 2000, 1);
    // Both directions have length 1, so the larger y is the steeper launch.
    EXPECT_GT(gentle.direction.y, flat.direction.y);
    EXPECT_FLOAT_EQ(line.charge, 2000.f);
}

TEST(AutoplayAim, OutOfReachStraightUpAndNothingToDo) {
    auto far = aimLaunch({0, 0}, {200, 0}, kGravity, kPerCharge, 50, 2000, 0);
    EXPECT_FALSE(far.found);  // best effort: the farthest throw
    EXPECT_FLOAT_EQ(far.charge, 2000.f);
    // Equal x and y mean 45 degrees, the angle that throws farthest over level ground.
    EXPECT_NEAR(far.direction.x, far.direction.y, 1e-4f);

    auto up = aimLaunch({5, 0}, {5, 6}, kGravity, kPerCharge, 50, 2000, 0);
    ASSERT_TRUE(up.found);
    EXPECT_FLOAT_EQ(up.direction.x, 0.f);
    // Straight up, the speed has to reach sqrt(2 * 39.24 * 6), about 21.7, which is a charge of
    // about 1085.
    EXPECT_GE(up.charge * kPerCharge, std::sqrt(2 * kGravity * 6));

    // Inputs that leave no flight to solve: a spot straight below the launch and a world without
    // gravity are reported as not found, and a zero in place of the 50 gives a charge of 0.
    EXPECT_FALSE(aimLaunch({5, 3}, {5, 0}, kGravity, kPerCharge, 50, 2000, 0).found);
    EXPECT_FALSE(aimLaunch({0, 0}, {9, 0}, 0, kPerCharge, 50, 2000, 0).found);
    EXPECT_EQ(aimLaunch({0, 0}, {9, 0}, kGravity, kPerCharge, 0, 2000, 0).charge, 0.f);
}

TEST(AutoplayMenus, PicksTheFirstStageBelowRankSThenTheExtraStage) {
    struct Case {
        int clearStage;
        // The first entry belongs to Stage1. A rank of 3 is S, and the rows with a 4 show that a
        // higher number also counts as done.
        int ranks[5];
        // The stage the bot should pick, with 0 for nothing left to play.
        int stage;
    } cases[] = {
        {0, {0, 0, 0, 0, 0}, 1},  // a fresh save
        {1, {2, 0, 0, 0, 0}, 1},  // Stage1 cleared with A: again, for S
        {1, {3, 0, 0, 0, 0}, 2},
        {3, {4, 3, 2, 0, 0}, 3},
        {4, {3, 3, 3, 3, 0}, 5},  // all S: the extra stage is open
        {4, {3, 3, 3, 4, 0}, 5},
        {5, {3, 3, 3, 3, 1}, 0},  // the extra stage cleared: nothing left
        {2, {3, 3, 0, 0, 0}, 3},
        {0, {3, 3, 3, 3, 0}, 5},  // ranks open the extra stage whatever the marker says
    };
    eng::World world;
    // One keeper serves all the rows, so each row sets the marker and all five ranks; a value left
    // out would carry over from the row before.
    GameManager& keeper = world.createObject("GameManager").addComponent<GameManager>();
    for (const Case& c : cases) {
        SCOPED_TRACE("clearStage " + std::to_string(c.clearStage) + ", expects " +
                     std::to_string(c.stage));
        keeper.clearStage = c.clearStage;
        for (int n = 1; n <= 5; ++n) *keeper.stageRecord(n)->rank = c.ranks[n - 1];
        EXPECT_EQ(chargeball::MenuPilot::stageToPlay(keeper), c.stage);
    }
}

TEST(AutoplayOptions, TheOptionTurnsTheBotOn) {
    chargeball::Options opt;
    std::string error;
    ASSERT_TRUE(chargeball::parseOptions({"--headless", "--autoplay"}, opt, error)) << error;
    EXPECT_TRUE(opt.autoplay);
    // A second, untouched set of options, since the first already has autoplay on.
    chargeball::Options plain;
    ASSERT_TRUE(chargeball::parseOptions({"--headless"}, plain, error));
    EXPECT_FALSE(plain.autoplay);
    EXPECT_NE(chargeball::usage().find("--autoplay"), std::string::npos);
    for (const char* mode : {"novice", "clean"}) {
        chargeball::Options o;
        ASSERT_TRUE(chargeball::parseOptions({std::string("--autoplay=") + mode}, o, error));
        EXPECT_TRUE(o.autoplay);
        EXPECT_EQ(o.novice, std::string(mode) == "novice");
    }
}

// The player's small test game on a long flat floor, with the bot attached and play open.
class BotWorld {
  public:
    // Declared before the world, so it is destroyed after it: the world's store is opened in this
    // folder.
    testing_support::TempDir saveFolder;
    eng::World world;
    // The world is handed this same bot, so the tests can read its counters while it plays.
    std::shared_ptr<Autoplay> bot = std::make_shared<Autoplay>();
    // Borrowed from the world, which owns the object; set once the scenes are loaded.
    eng::GameObject* player = nullptr;

    BotWorld() {
        // Static, so the content is loaded once and shared by every BotWorld in the process.
        static auto content = testing_support::sourceContent();
        auto store = std::make_shared<eng::Store>();
        store->open(saveFolder.path());
        world.setStore(store);
        world.setContent(content);
        world.loadSceneNow("PlayerTestGame");
        world.loadSceneNow("PlayerTestLayout", /*additive=*/true);
        // The floor's body takes its shape when it is switched on, so it is built switched off.
        auto& floor = world.createObject("Floor");
        floor.setActive(false);
        floor.transform.setPosition({0, -1, 0});
        floor.addComponent<eng::Rigidbody2D>().bodyType = eng::BodyType::Static;
        // Centred at y = -1 and 1 high, the floor has its top at -0.5 and runs 100 to each side of
        // the origin.
        floor.addComponent<eng::BoxCollider2D>().size = {200, 1};
        floor.setActive(true);
        world.addSystem(bot);
        world.frame();
        // Sequences are stopped before play is opened by hand, so none of them can go on to change
        // the state the tests set.
        StageManager::Instance()->stopAllSequences();
        StageManager::Instance()->isPlayable = true;
        player = world.find("Player").get();
        player->transform.setPosition({0, 0, 0});
    }
    // Puts the route into the world as a BotRoute component, where the bot finds it. The points
    // are visited in order, and brakeAt holds indexes into them counted from 0.
    void route(std::vector<eng::Vec2> points, std::vector<int> brakeAt = {}) {
        auto& r = world.createObject("BotRoute").addComponent<BotRoute>();
        r.points = std::move(points);
        r.brakeAt = std::move(brakeAt);
    }
    eng::Vec2 ball() const {
        auto p = player->transform.position();
        return {p.x, p.y};
    }
    void frames(int n) {
        // Another world may have been made current since this one was built, so it is chosen again
        // before stepping.
        world.makeCurrent();
        testing_support::runFrames(world, n);
    }
};

TEST(AutoplayBot, ReachesEachSpotInEitherOperationType) {
    struct Case {
        int operationType;
        eng::Vec2 spot;
    };
    for (const Case& c : {Case{0, {9, 0}}, Case{1, {9, 0}}, Case{0, {-7, 0}}, Case{1, {-7, 0}}}) {
        SCOPED_TRACE("operation " + std::to_string(c.operationType) + " to x " +
                     std::to_string(c.spot.x));
        BotWorld w;
        // Set after the BotWorld is built and before any frame of the route runs, so the whole run
        // uses one operation type.
        GameManager::Instance()->operationType = c.operationType;
        w.route({c.spot});
        w.frames(900);
        // Counts the points already reached, so 1 means the only spot on the route is done.
        EXPECT_EQ(w.bot->nextPoint(), 1);
        EXPECT_GE(w.bot->launches(), 1);
        // nextPoint would stay at 1 even if the ball rolled on, so its place at the end of the 900
        // frames is checked too.
        EXPECT_LT(std::fabs(w.ball().x - c.spot.x), 1.6f);
        EXPECT_EQ(w.bot->brakes(), 0);
    }
}

TEST(AutoplayBot, BrakesOverAMarkedSpotAndDropsNearIt) {
    BotWorld w;
    // The first spot hangs 3 above the launch height, and index 0 marks it for braking; the second
    // is on the floor.
    w.route({{10, 3}, {14, 0}}, /*brakeAt=*/{0});
    w.frames(400);
    EXPECT_EQ(w.bot->brakes(), 1);
    // At least 1, because the bot may already have reached the second spot within these 400
    // frames.
    EXPECT_GE(w.bot->nextPoint(), 1);
    w.frames(600);
    EXPECT_EQ(w.bot->nextPoint(), 2);
    EXPECT_LT(std::fabs(w.ball().x - 14), 1.6f);
}

TEST(AutoplayBot, WithoutARouteItSaysSoOnceAndOnlyWatches) {
    // Capture starts before the BotWorld is built, since its constructor already runs a frame with
    // the bot attached.
    eng::log::Capture log;
    BotWorld w;
    w.frames(120);
    EXPECT_EQ(log.count("autoplay: the stage has no \"BotRoute\""), 1);
    EXPECT_EQ(w.bot->launches(), 0);
    EXPECT_LT(std::fabs(w.ball().x), 0.1f);
}

TEST(AutoplayBot, WaitsWhilePlayIsClosedAndGoesOnWhenItOpens) {
    BotWorld w;
    w.route({{9, 0}});
    StageManager::Instance()->isPlayable = false;
    w.frames(200);
    EXPECT_EQ(w.bot->launches(), 0);
    // While play is closed the bot must not even hold the pointer down, or a charge could be under
    // way when it opens.
    EXPECT_FALSE(w.world.input().held());
    StageManager::Instance()->isPlayable = true;
    w.frames(600);
    EXPECT_GE(w.bot->launches(), 1);
    EXPECT_EQ(w.bot->nextPoint(), 1);
}

using testing_support::savedValue;

TEST(AutoplayGame, ClearsEveryStageFromTheCommandLine) {
    NEEDS_PROCESSES_AND_THREADS();
    struct Case {
        int stage;
        int frames;  // a generous bound on the bot's clear
    } cases[] = {{1, 4200}, {2, 5700}, {3, 4200}, {4, 6600}, {5, 5700}};
    for (const Case& c : cases) {
        const std::string stage = "Stage" + std::to_string(c.stage);
        SCOPED_TRACE(stage);
        // A new folder for each stage, so no record from an earlier stage can satisfy the checks.
        testing_support::TempDir save;
        auto run =
            testing_support::runGame({"--headless", "--scene", stage, "--autoplay", "--frames",
                                      std::to_string(c.frames), "--save-dir", save.path()});
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
        auto prefs = testing_support::runGame({"--print-prefs", "--save-dir", save.path()});
        // Started straight on its stage, a run still sets the marker to that stage's number,
        // though the save holds no earlier clears.
        EXPECT_EQ(savedValue(prefs.output, "ClearStage"), c.stage) << prefs.output;
        // Whole seconds at 60 frames each: 4200 frames allow less than 70. A stage that was not
        // cleared keeps its fresh time of 5999 and fails here.
        EXPECT_LT(savedValue(prefs.output, "Time_" + stage), c.frames / 60) << prefs.output;
        EXPECT_GE(savedValue(prefs.output, "Rank_" + stage), 3) << "the bot's clean run earns S";
    }
}

TEST(AutoplayGame, PlaysTheWholeGameFromItsTitleThroughTheExtraStage) {
    NEEDS_PROCESSES_AND_THREADS();
    testing_support::TempDir save;
    auto run = testing_support::runGame(
        {"--headless", "--autoplay", "--frames", "40000", "--save-dir", save.path()});
    ASSERT_EQ(run.status, 0) << run.output;
    // Back at the title after the thank-you page, the title's own save-data keeper gives way to
    // the one that came through the game, and says so; nothing else may complain.
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        const bool complaint = line.find("[error]") != std::string::npos;
        const bool keeperGivesWay = line.find("GameManagerは既に") != std::string::npos;
        EXPECT_TRUE(!complaint || keeperGivesWay) << line;
    }
    // Stages 1 to 4 in order, each once with S, then the extra stage, which their ranks opened.
    size_t at = 0;
    for (int n = 1; n <= 5; ++n) {
        // Each search starts where the last one matched, so a stage tapped out of order is not
        // found.
        at = run.output.find("taps the stage select's Stage" + std::to_string(n), at);
        ASSERT_NE(at, std::string::npos) << "Stage" << n << "\n" << run.output;
    }
    EXPECT_NE(run.output.find("every stage is played", at), std::string::npos) << run.output;
    auto prefs = testing_support::runGame({"--print-prefs", "--save-dir", save.path()});
    for (int n = 1; n <= 4; ++n)
        EXPECT_GE(savedValue(prefs.output, "Rank_Stage" + std::to_string(n)), 3) << prefs.output;
    EXPECT_EQ(savedValue(prefs.output, "ClearStage"), 5) << prefs.output;
    // 5999 is the time in a fresh save, so anything lower shows that a finish was recorded.
    EXPECT_LT(savedValue(prefs.output, "Time_Stage5"), 5999) << prefs.output;
    for (const char* story : {"OpeningViewed", "EndingViewed", "ThankYouViewed"})
        EXPECT_EQ(savedValue(prefs.output, story), 1) << story << "\n" << prefs.output;
}

TEST(AutoplayGame, ARecordingOfTheBotReplaysToTheSameRecords) {
    NEEDS_PROCESSES_AND_THREADS();
    // Separate folders, so the replay starts from a fresh save and cannot pick up the bot's
    // records.
    testing_support::TempDir botSave, replaySave;
    const std::string recording = botSave.path() + "/bot.txt";
    auto bot =
        testing_support::runGame({"--headless", "--scene", "Stage1", "--autoplay", "--frames",
                                  "4200", "--save-dir", botSave.path(), "--record", recording});
    ASSERT_EQ(bot.status, 0) << bot.output;
    // No --autoplay here: the recorded pointer input alone has to clear the stage, over the same
    // number of frames.
    auto replay = testing_support::runGame({"--headless", "--scene", "Stage1", "--input", recording,
                                            "--frames", "4200", "--save-dir", replaySave.path()});
    ASSERT_EQ(replay.status, 0) << replay.output;
    auto botPrefs = testing_support::runGame({"--print-prefs", "--save-dir", botSave.path()});
    auto replayPrefs = testing_support::runGame({"--print-prefs", "--save-dir", replaySave.path()});
    // Without this check two runs that both failed to clear the stage would compare as equal.
    EXPECT_NE(botPrefs.output.find("ClearStage=1"), std::string::npos) << botPrefs.output;
    EXPECT_EQ(replayPrefs.output, botPrefs.output);
}

}  // namespace
