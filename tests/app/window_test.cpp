// The game in a real window under a virtual X display: a mouse drag made from outside reaches
// the game as press, moves and release, and a click presses an interface button. Skipped where
// Xvfb or xdotool is missing (the test command installs them).
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "support/test_support.h"

namespace {

bool have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(GameWindow, AMouseDragUnderXvfbReachesTheGame) {
    NEEDS_PROCESSES_AND_THREADS();
    if (!have("Xvfb") || !have("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    testing_support::TempDir dir;
    // Xvfb picks a free display itself and writes its number, so parallel runs and leftover
    // lock files of killed runs never collide.
    std::string xvfb = "Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>" +
                       dir.file("display") + " >/dev/null 2>&1 & echo $! > " + dir.file("xvfb.pid");
    ASSERT_EQ(std::system(xvfb.c_str()), 0);
    std::string number;
    for (int i = 0; i < 100 && number.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        number = dir.read("display");
        while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
            number.pop_back();
    }
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    std::string display = ":" + number;
    std::string env = "DISPLAY=" + display + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ";
    std::string game =
        env + "timeout 30 '" + std::string(CHARGEBALL_BINARY) + "' --more-content '" +
        testing_support::testContentFolder() + "' --scene Showcase --frames 3600 --save-dir " +
        dir.path() + " --screenshot 20:" + dir.file("window.png") + " --log " +
        dir.file("game.log") + " >/dev/null 2>&1 & echo $! > " + dir.file("game.pid");
    ASSERT_EQ(std::system(game.c_str()), 0);
    // Wait for the window, then drag and click as a player would.
    std::string wait = env +
                       "timeout 30 sh -c 'until xdotool search --name chargeball >/dev/null 2>&1; "
                       "do sleep 0.1; done'";
    EXPECT_EQ(std::system(wait.c_str()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string drag = env + "xdotool mousemove 300 300 mousedown 1 && sleep 0.1 && " + env +
                       "xdotool mousemove 350 325 && sleep 0.1 && " + env +
                       "xdotool mousemove 400 350 && sleep 0.1 && " + env +
                       "xdotool mouseup 1 && sleep 0.2 && " + env +
                       "xdotool mousemove 1130 640 click 1";
    EXPECT_EQ(std::system(drag.c_str()), 0);
    // Give the game a moment to see the events, then ask it to quit as a desktop would.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    std::system(("kill -TERM $(cat " + dir.file("game.pid") + ") 2>/dev/null").c_str());
    std::string waitGame = "timeout 30 sh -c 'while kill -0 $(cat " + dir.file("game.pid") +
                           ") 2>/dev/null; do sleep 0.1; done'";
    std::system(waitGame.c_str());
    std::system(("kill $(cat " + dir.file("xvfb.pid") + ") 2>/dev/null").c_str());
    std::string log = dir.read("game.log");
    // Window pixels are y-down; the game's are y-up, row 0 at the bottom of the 720-pixel window.
    EXPECT_NE(log.find("pointer down 300 419"), std::string::npos) << log;
    // Moves inside one frame merge into its last place, so on a busy machine the middle one may
    // not be seen on its own.
    EXPECT_NE(log.find("pointer move "), std::string::npos) << log;
    EXPECT_NE(log.find("pointer up 400 369"), std::string::npos) << log;
    EXPECT_NE(log.find("button clicked 1"), std::string::npos) << log;
    // A frame of the window, read back before it was shown, at the window's size and not blank.
    SDL_Surface* shot = IMG_Load(dir.file("window.png").c_str());
    ASSERT_NE(shot, nullptr) << log;
    EXPECT_EQ(shot->w, 1280);
    EXPECT_EQ(shot->h, 720);
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGB24, 0);
    const auto* p = static_cast<const uint8_t*>(rgb->pixels);
    bool varied = false;
    for (int y = 0; y < rgb->h && !varied; y += 16)
        for (int x = 0; x < rgb->w && !varied; x += 16)
            varied = std::memcmp(p + y * rgb->pitch + x * 3, p, 3) != 0;
    EXPECT_TRUE(varied) << "the frame has a picture in it";
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(shot);
}

}  // namespace
