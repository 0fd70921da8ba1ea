// The game in a real window under a virtual X display, played by the keyboard alone through
// xdotool: Enter through the title and the story to the stage select, the arrows to Stage1's
// card and Enter into it, Space held and let go for a launch, Escape to pause and Escape to
// play on. Each step waits for the log line of the one before. Skipped where Xvfb or xdotool
// is missing (the test command installs them).
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "support/virtual_display.h"

namespace {

using testing_support::haveTool;
using testing_support::VirtualDisplay;

TEST(GameWindow, TheKeyboardAloneGoesFromTheTitleIntoStage1AndPausesAndResumes) {
    NEEDS_PROCESSES_AND_THREADS();
    if (!haveTool("Xvfb") || !haveTool("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    testing_support::TempDir dir;
    VirtualDisplay x(dir, 1280, 720);
    ASSERT_TRUE(x.started()) << "Xvfb did not start";
    x.startGame("game", "--verbose --save-dir " + dir.file("save"));
    const std::string window = x.waitForWindow();
    ASSERT_FALSE(window.empty()) << x.log();
    auto key = [&](const std::string& keys) {
        x.run("xdotool key --window " + window + " --delay 150 " + keys);
    };
    // Enter on the title, then page by page through the opening story.
    ASSERT_TRUE(x.pressUntil(window, "Return", [&] {
        return x.log().find("stage select: taps open") != std::string::npos;
    })) << x.log();
    // The first arrow shows the focus (on the settings' gear); down to the cards' row, along it
    // to Stage1's, up onto its card, Enter.
    key("Down Down Left Left Left Left Up Return");
    ASSERT_TRUE(x.waitForLog("stage: play opened")) << x.log();
    x.run("xdotool keydown --window " + window + " space");
    ASSERT_TRUE(x.waitForLog("player: charge started")) << x.log();
    x.run("xdotool keyup --window " + window + " space");
    ASSERT_TRUE(x.waitForLog("player: launched")) << x.log();
    key("Escape");
    ASSERT_TRUE(x.waitForLog("back: the pause menu opens")) << x.log();
    key("Escape");
    ASSERT_TRUE(x.waitForLog("stage: play resumed")) << x.log();
    x.waitForGame(0);
}

}  // namespace
