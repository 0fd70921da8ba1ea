// The game in a real window under a virtual X display: a mouse drag made from outside reaches
// the game as press, moves and release, and a click presses an interface button. Skipped where
// Xvfb or xdotool is missing (the test command installs them).
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>

#include "support/test_support.h"
#include "support/virtual_display.h"

namespace {

using testing_support::haveTool;
using testing_support::VirtualDisplay;

TEST(GameWindow, AMouseDragUnderXvfbReachesTheGame) {
    NEEDS_PROCESSES_AND_THREADS();
    if (!haveTool("Xvfb") || !haveTool("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    testing_support::TempDir dir;
    VirtualDisplay x(dir, 1280, 720);
    ASSERT_TRUE(x.started()) << "Xvfb did not start";
    x.startGame("game", "--more-content '" + testing_support::testContentFolder() +
                            "' --scene Showcase --save-dir " + dir.file("save") +
                            " --screenshot 2:" + dir.file("window.png"));
    ASSERT_FALSE(x.waitForWindow().empty()) << x.log();
    // Drag and click as a player would, each step once the game has shown it saw the last: the
    // press, a move while held, the release, then the showcase's button. By the click, frame 2
    // (the screenshot's) is behind it: the release came at the third frame at the earliest.
    x.run("xdotool mousemove 300 300 mousedown 1");
    // Window pixels are y-down; the game's are y-up, row 0 at the bottom of the 720-pixel window.
    ASSERT_TRUE(x.waitForLog("pointer down 300 419")) << x.log();
    x.run("xdotool mousemove 350 325 mousemove 400 350");
    // Moves inside one frame merge into its last place, so the first may not be seen on its own.
    ASSERT_TRUE(x.waitForLog("pointer move ")) << x.log();
    x.run("xdotool mouseup 1");
    ASSERT_TRUE(x.waitForLog("pointer up 400 369")) << x.log();
    x.run("xdotool mousemove 1130 640 click 1");
    ASSERT_TRUE(x.waitForLog("button clicked 1")) << x.log();
    // Asked to quit as a desktop would.
    x.waitForGame(0);
    const std::string log = x.log();
    // A frame of the window, read back before it was shown, at the window's size and not blank.
    SDL_Surface* shot = IMG_Load(dir.file("window.png").c_str());
    ASSERT_NE(shot, nullptr) << log;
    EXPECT_EQ(shot->w, 1280);
    EXPECT_EQ(shot->h, 720);
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGB24, 0);
    const auto* p = static_cast<const uint8_t*>(rgb->pixels);
    bool varied = false;
    for (int row = 0; row < rgb->h && !varied; row += 16)
        for (int col = 0; col < rgb->w && !varied; col += 16)
            varied = std::memcmp(p + row * rgb->pitch + col * 3, p, 3) != 0;
    EXPECT_TRUE(varied) << "the frame has a picture in it";
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(shot);
}

}  // namespace
