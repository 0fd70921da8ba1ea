// Racing a run someone shared, as the game does it: the link's text goes to the checking screen,
// which shows "checking the run…" while it replays the run, then opens the stage with the run as
// the ghost (drawn, flying the checked places); splits at every checkpoint are against the ghost;
// a damaged or dishonest link stays on the screen with its reason. The player's save folder holds
// the same bytes before and after.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/language.h"
#include "core/race_plan.h"
#include "core/run_file.h"
#include "core/run_share.h"
#include "core/scene_names.h"
#include "core/stage_manager.h"
#include "engine/platform/ads.h"
#include "engine/render/draw_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/interface_system.h"
#include "engine/ui/text.h"
#include "frontend/race_check_screen.h"
#include "player/ghost_ball.h"
#include "player/split_clock.h"
#include "support/test_support.h"
#include "ui/race_buttons.h"

namespace {

using testing_support::fileBytes;

RunFile demoRun() {
    const std::string path = std::string(CHARGEBALL_SOURCE_DIR) + "/content/demos/stage1.txt";
    RunFile run;
    std::string error;
    EXPECT_TRUE(RunFile::parse(fileBytes(path), path, run, error)) << error;
    return run;
}

// The game as it starts with --race: the keeper, then the checking screen on the text.
struct RaceGame {
    // Without a text: the stage itself, as the stage select opens it.
    explicit RaceGame(std::string text = {}) {
        // No advertisement after a death: the player's input is the ghost's, to the frame.
        eng::ads::Service::instance().reset();
        eng::ads::Service::instance().setMode(eng::ads::Mode::Fail);
        language::setForThisRun(language::English);
        store->open(dir.path());
        world.setStore(store);
        world.setContent(testing_support::sourceContent());
        world.loadSceneNow("Boot");
        world.frame(0);
        RacePlan::Find()->receivedText = text;
        world.addSystem(std::make_shared<eng::DrawSystem>(nullptr));
        world.addSystem(std::make_shared<eng::InterfaceSystem>());
        loaded = text.empty() ? world.loadSceneNow("InGame") && world.loadSceneNow("Stage1", true)
                              : world.loadSceneNow(names::scene::RaceCheck);
    }
    eng::GameObject* object(const std::string& name) {
        for (const auto& o : world.allObjects())
            if (o->name == name && !o->destroyRequested()) return o.get();
        return nullptr;
    }
    std::string textOf(const std::string& name) {
        eng::GameObject* o = object(name);
        return o ? o->getComponent<eng::Text>()->text : "(no " + name + ")";
    }
    // Frames until the race opens (or a bound, for a check that never ends).
    bool runToRace() {
        for (int i = 0; i < 400; ++i) {
            if (world.isSceneOpen(names::scene::InGame)) return true;
            world.frame(1.0f / 60.0f);
        }
        return false;
    }

    ~RaceGame() {
        eng::ads::Service::instance().setMode(eng::ads::Mode::House);
        language::setForThisRun(std::nullopt);
    }

    testing_support::TempDir dir;
    std::shared_ptr<eng::Store> store = std::make_shared<eng::Store>();
    eng::World world;
    bool loaded = false;
};

TEST(Race, ASharedRunIsCheckedThenRacedAsTheGhostWithSplitsAtEveryCheckpoint) {
    const RunFile demo = demoRun();
    RaceGame g(run_share::Encode(demo));
    ASSERT_TRUE(g.loaded);
    const auto filesBefore = testing_support::folderBytes(g.dir.path());
    g.world.frame(1.0f / 60.0f);
    EXPECT_EQ(g.textOf("Status"), "checking the run…");
    ASSERT_TRUE(g.runToRace()) << g.textOf("Detail");

    // The race: the ghost flies the places the check found; the player plays the same input, so
    // the ball and the ghost are level at every checkpoint and at the goal.
    const RunFile& flown = *RacePlan::Find()->ghost;
    ASSERT_GT(flown.positions.size(), 3000u);
    g.world.input().playBack(demo.events, 0);
    GhostBall* ghost = nullptr;
    SplitClock* clock = nullptr;
    bool ghostDrawn = false, fadedOverTheBall = false;
    for (int i = 0; i < static_cast<int>(demo.frames) + 30; ++i) {
        g.world.frame(1.0f / 60.0f);
        if (!ghost) ghost = g.world.findObjectOfType<GhostBall>().get();
        if (!clock) clock = g.world.findObjectOfType<SplitClock>().get();
        if (ghost && ghost->shownFrame() >= 0) {
            ghostDrawn = ghostDrawn || g.object("GhostPicture")->activeInHierarchy();
            const eng::Vec3 at = g.object("Ghost")->transform.position();
            const eng::Vec2 want = flown.positions[static_cast<size_t>(ghost->shownFrame())];
            ASSERT_TRUE(at.x == want.x && at.y == want.y) << "play frame " << ghost->shownFrame();
            // Over the ball (the same input flies the same way) the ghost is at its faintest.
            const eng::Vec3 ball = g.object("Player")->transform.position();
            if (ball.x == at.x && ball.y == at.y)
                fadedOverTheBall =
                    fadedOverTheBall ||
                    g.object("GhostPicture")->getComponent<eng::SpriteRenderer>()->color.a ==
                        0.42f * ghost->nearestAlpha;
        }
    }
    ASSERT_TRUE(ghost && clock);
    EXPECT_TRUE(ghostDrawn);
    EXPECT_TRUE(fadedOverTheBall);
    ASSERT_EQ(clock->splits().size(), 4u) << "Stage1 has four checkpoints";
    for (const Split& s : clock->splits()) EXPECT_EQ(SplitText(s), "\u00b10.00") << s.ownFrame;
    EXPECT_TRUE(g.object("SplitTable")->activeInHierarchy());
    const std::string table = g.textOf("SplitTable");
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 3) << table;
    EXPECT_NE(table.find("1  0:08.63  \u00b10.00"), std::string::npos) << table;
    EXPECT_TRUE(StageManager::Instance()->goalReached);
    EXPECT_EQ(StageManager::Instance()->resultTime, demo.time);
    // The player's own clear is the player's to keep; of the received run no file is written.
    for (const auto& [name, bytes] : testing_support::folderBytes(g.dir.path()))
        if (!filesBefore.count(name)) {
            EXPECT_TRUE(name == "prefs.txt" || name == "best-run-stage1.txt") << name;
        }
}

TEST(Race, ARefusedLinkShowsItsReasonAndTouchesNothing) {
    RunFile tampered = demoRun();
    tampered.coins += 5;
    std::string damaged = run_share::Encode(demoRun());
    damaged[40] = damaged[40] == 'x' ? 'y' : 'x';
    struct Case {
        const char* what;
        std::string text;
        const char* why;
    } cases[] = {
        {"a changed claim", run_share::Encode(tampered), "claims 55 coins, replays to 50"},
        {"a changed letter", damaged, "the link is damaged"},
    };
    for (const Case& c : cases) {
        RaceGame g(c.text);
        ASSERT_TRUE(g.loaded);
        g.store->flush();
        const auto files = testing_support::folderBytes(g.dir.path());
        const auto values = g.store->entries();
        EXPECT_FALSE(g.runToRace()) << c.what;
        auto screen = g.world.findObjectOfType<RaceCheckScreen>();
        ASSERT_TRUE(screen) << c.what;
        EXPECT_TRUE(screen->refused()) << c.what;
        EXPECT_NE(g.textOf("Detail").find(c.why), std::string::npos)
            << c.what << ": " << g.textOf("Detail");
        EXPECT_TRUE(g.object("TapLine")->activeInHierarchy()) << c.what;
        EXPECT_EQ(testing_support::folderBytes(g.dir.path()), files) << c.what;
        EXPECT_EQ(g.store->entries(), values) << c.what;
    }
}

// Plays the demo's input from the scene's first frame to its result.
void playToResult(RaceGame& g, const RunFile& run) {
    g.world.input().playBack(run.events, 0);
    for (uint64_t i = 0; i < run.frames + 400; ++i) g.world.frame(1.0f / 60.0f);
}

TEST(Race, TheResultSharesTheKeptRunAndRacesAClearThatBeatNothing) {
    const RunFile demo = demoRun();
    RaceGame g;
    ASSERT_TRUE(g.loaded);
    playToResult(g, demo);
    ASSERT_TRUE(g.object("RaceGroup")->activeInHierarchy());
    EXPECT_TRUE(g.object("ShareButton")->activeInHierarchy());
    EXPECT_FALSE(g.object("RaceButton")->activeInHierarchy()) << "a new best: its ghost is next";
    auto buttons = g.world.findObjectOfType<RaceButtons>();
    buttons->Share();
    EXPECT_EQ(g.textOf("ShareNote"), "run-stage1-0m53s.txt");
    std::string why;
    std::optional<RunFile> shared =
        run_share::Decode(fileBytes(g.dir.file("run-stage1-0m53s.txt")), why);
    ASSERT_TRUE(shared) << why;
    EXPECT_EQ(shared->events, demo.events);
    EXPECT_EQ(shared->time, demo.time);

    // The same clear again beats nothing: it is offered as a ghost to race, and raced.
    ASSERT_TRUE(g.world.loadSceneNow("InGame") && g.world.loadSceneNow("Stage1", true));
    playToResult(g, demo);
    ASSERT_TRUE(g.object("RaceButton")->activeInHierarchy());
    EXPECT_EQ(g.object("RaceLabel")->getComponent<eng::Text>()->key, "race.this");
    g.world.findObjectOfType<RaceButtons>()->Race();
    g.world.frame(1.0f / 60.0f);
    ASSERT_TRUE(RacePlan::Find()->GhostFor(1));
    EXPECT_EQ(RacePlan::Find()->ghostCheckpoints.size(), 4u);
    g.world.frame(1.0f / 60.0f);
    EXPECT_TRUE(g.world.findObjectOfType<GhostBall>()->flying());
    // Leaving the race for the stage select lets the ghost go.
    g.world.loadScene(names::scene::StageSelect);
    g.world.frame(1.0f / 60.0f);
    g.world.frame(1.0f / 60.0f);
    EXPECT_FALSE(RacePlan::Find()->GhostFor(1));
}

}  // namespace
