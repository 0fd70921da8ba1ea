// The game as a desktop program in a real window under a virtual X display: with no display at
// all it says so and ends with status 1; at every window shape the whole 16:9 design shows
// inside bars of the scene's colour and the pointer lands where it looks as if it does; losing
// the focus or being minimised pauses a played stage, and the game sleeps while out of sight;
// Escape and the Back key do what each screen expects. Skipped where Xvfb or xdotool is missing
// (the test command installs them).
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/letterbox.h"
#include "support/test_support.h"
#include "support/virtual_display.h"

namespace {

using testing_support::haveTool;
using testing_support::TempDir;
using testing_support::VirtualDisplay;

#define NEEDS_XVFB()               \
    NEEDS_PROCESSES_AND_THREADS(); \
    if (!haveTool("Xvfb") || !haveTool("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing"

size_t timesIn(const std::string& text, const std::string& fragment) {
    size_t n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++n;
    return n;
}

std::string game() {
    return "'" + std::string(CHARGEBALL_BINARY) + "'";
}

TEST(DesktopWindow, WithoutADisplayTheGameSaysSoInOneLineAndEndsWithStatus1) {
    NEEDS_PROCESSES_AND_THREADS();
    TempDir dir;
    // Nobody named a video driver: SDL would fall back to one that shows nothing.
    // (A login session has its runtime folder; without one the Wayland library adds a line of
    // its own.)
    std::string run =
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ") +
        testing_support::kNoDriverLeaks + "XDG_RUNTIME_DIR=" + dir.path() + " timeout 120 " +
        game() + " --frames 600 --save-dir " + dir.path() + " >" + dir.file("out") + " 2>" +
        dir.file("err");
    int status = std::system(run.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(dir.read("out"), "");
    EXPECT_EQ(dir.read("err"), "[error] no display found; --headless runs without a window\n");
    // Asked for by name, the invisible driver is what the player wanted (tools, tests).
    std::string asked =
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ") +
        testing_support::kNoDriverLeaks + "SDL_AUDIODRIVER=dummy timeout 120 " + game() +
        " --frames 3 --save-dir " + dir.path() + " >/dev/null 2>&1";
    status = std::system(asked.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A picture read back as RGB, with its colour at y-down x, y and its average over a box.
struct Picture {
    SDL_Surface* s = nullptr;
    explicit Picture(const std::string& file) {
        if (SDL_Surface* raw = IMG_Load(file.c_str())) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB24, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Picture() {
        if (s) SDL_FreeSurface(s);
    }
    int w() const { return s ? s->w : 0; }
    int h() const { return s ? s->h : 0; }
    const uint8_t* at(int x, int y) const {
        return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 3;
    }
    // The box's average colour, channel by channel.
    std::array<double, 3> mean(int x0, int y0, int x1, int y1) const {
        std::array<double, 3> sum{};
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 3; ++c) sum[c] += at(x, y)[c];
        double n = std::max(1, (x1 - x0) * (y1 - y0));
        for (double& v : sum) v /= n;
        return sum;
    }
};

// The frame inside a picture, cut into a 32 x 18 grid of average colours: the design as a
// coarse picture, the same at any size the frame is drawn.
std::vector<double> designGrid(const Picture& p, eng::platform::FrameRect f) {
    std::vector<double> grid;
    for (int gy = 0; gy < 18; ++gy)
        for (int gx = 0; gx < 32; ++gx) {
            auto m = p.mean(f.x + f.w * gx / 32, f.y + f.h * gy / 18, f.x + f.w * (gx + 1) / 32,
                            f.y + f.h * (gy + 1) / 18);
            grid.insert(grid.end(), m.begin(), m.end());
        }
    return grid;
}

TEST(DesktopWindow, EveryWindowShapeShowsTheWholeDesignInsideBarsOfTheScenesColour) {
    NEEDS_XVFB();
    TempDir dir;
    VirtualDisplay x(dir, 2560, 1440);
    ASSERT_TRUE(x.started());
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{1280, 720},  {1280, 800}, {1024, 768},
                          {1280, 1024}, {720, 1280}, {2560, 1080}};
    // The title after its intro, and the stage select with all five cards, each with the
    // colour its camera clears to (the bars).
    const struct {
        const char* name;
        const char* scene;
        int frame;
        uint8_t bar[3];
    } screens[] = {{"title", "TitleScene", 220, {0x8f, 0xd8, 0xff}},
                   {"select", "StartScene", 200, {0x7f, 0xd0, 0xff}}};
    // Every window at once: frames are 1/60 s each however busy the machine, so frame N shows
    // the same moment in each. Twelve windows on two busy cores take a minute or more; the
    // bound on each only guards a hang.
    std::string all;
    for (const auto& sc : screens)
        for (const Size& s : sizes) {
            std::string tag =
                std::string(sc.name) + "-" + std::to_string(s.w) + "x" + std::to_string(s.h);
            all += "timeout 240 " + game() + " --scene " + sc.scene + " --seed 1 --size " +
                   std::to_string(s.w) + "x" + std::to_string(s.h) + " --frames " +
                   std::to_string(sc.frame + 1) + " --screenshot " + std::to_string(sc.frame) +
                   ":" + dir.file(tag + ".png") + " --save-dir " + dir.file("save-" + tag) +
                   " >/dev/null 2>&1 & ";
        }
    ASSERT_EQ(x.run(all + "wait"), 0);

    for (const auto& sc : screens) {
        Picture reference(dir.file(std::string(sc.name) + "-1280x720.png"));
        ASSERT_EQ(reference.w(), 1280) << sc.name;
        const std::vector<double> design = designGrid(reference, {0, 0, 1280, 720});
        for (const Size& s : sizes) {
            std::string tag =
                std::string(sc.name) + "-" + std::to_string(s.w) + "x" + std::to_string(s.h);
            SCOPED_TRACE(tag);
            Picture shot(dir.file(tag + ".png"));
            ASSERT_EQ(shot.w(), s.w) << "the whole window";
            ASSERT_EQ(shot.h(), s.h);
            const eng::platform::FrameRect f = eng::platform::letterbox(s.w, s.h, 16.0f / 9.0f);
            // The bars, where there are any, are the scene's own colour throughout.
            int barPixels = 0, otherPixels = 0;
            for (int y = 0; y < s.h; y += 4)
                for (int x2 = 0; x2 < s.w; x2 += 4) {
                    bool inFrame = x2 >= f.x && x2 < f.x + f.w && y >= f.y && y < f.y + f.h;
                    if (inFrame) continue;
                    ++barPixels;
                    const uint8_t* p = shot.at(x2, y);
                    if (p[0] != sc.bar[0] || p[1] != sc.bar[1] || p[2] != sc.bar[2]) ++otherPixels;
                }
            EXPECT_EQ(otherPixels, 0) << "of " << barPixels << " bar pixels";
            // Inside the frame, the design as at 1280 x 720: each cell of the coarse picture
            // within a few levels (text and edges are drawn afresh at each size).
            const std::vector<double> grid = designGrid(shot, f);
            double worst = 0, total = 0;
            for (size_t i = 0; i < grid.size(); ++i) {
                worst = std::max(worst, std::fabs(grid[i] - design[i]));
                total += std::fabs(grid[i] - design[i]);
            }
            std::printf("%s: frame %dx%d at %d,%d; mean difference %.2f, worst cell %.1f\n",
                        tag.c_str(), f.w, f.h, f.x, f.y, total / grid.size(), worst);
            EXPECT_LT(total / grid.size(), 3.0);
            EXPECT_LT(worst, 40.0);
        }
    }
}

TEST(DesktopWindow, InALetterboxedWindowThePointerLandsWhereItLooks) {
    NEEDS_XVFB();
    TempDir dir;
    VirtualDisplay x(dir, 1280, 1024);
    ASSERT_TRUE(x.started());
    // 1024 x 768: a 1024 x 576 frame with 96-pixel bars above and below, drawn at 0.8.
    x.startGame("showcase", "--more-content '" + testing_support::testContentFolder() +
                                "' --scene Showcase --size 1024x768 --save-dir " +
                                dir.file("save"));
    const std::string w = x.waitForWindow();
    ASSERT_FALSE(w.empty());
    // A press in the frame, a move into the bar above it, a release; then a click on the
    // showcase's button, which sits at 1130, 640 of the 1280 x 720 design. Positions in the
    // window's own pixels, wherever the screen put it; each step once the game saw the last.
    const std::string in = "xdotool mousemove --window " + w + " ";
    x.run(in + "300 300 mousedown 1");
    EXPECT_TRUE(x.waitForLog("pointer down 300 371")) << x.log();
    x.run(in + "320 20");
    EXPECT_TRUE(x.waitForLog("pointer move ")) << x.log();
    x.run("xdotool mouseup 1");
    EXPECT_TRUE(x.waitForLog("pointer up 320 575")) << "the bar's press on the edge\n" << x.log();
    x.run(in + "904 608 click 1");
    EXPECT_TRUE(x.waitForLog("button clicked 1")) << x.log();
    x.waitForGame(0);
}

// The game's processor time so far, in clock ticks.
long cpuTicks(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    long ticks = 0;
    for (int i = 1; i <= 15 && in >> field; ++i)
        if (i == 14 || i == 15) ticks += std::atol(field.c_str());
    return ticks;
}

TEST(DesktopWindow, FocusLossAndMinimisingPauseTheStageAndTheGameSleepsWhileHidden) {
    NEEDS_XVFB();
    if (!haveTool("xwininfo")) GTEST_SKIP() << "xwininfo missing";
    TempDir dir;
    VirtualDisplay x(dir, 1280, 720);
    ASSERT_TRUE(x.started());
    x.startGame("stage", "--scene Stage1 --verbose --save-dir " + dir.file("save"));
    const std::string w = x.waitForWindow();
    ASSERT_FALSE(w.empty());
    ASSERT_TRUE(x.waitForLog("stage: play opened")) << x.log();
    // The focus goes to the desktop behind the window: the pause menu opens.
    x.run("xdotool windowfocus --sync " + w);
    x.run(
        "xdotool windowfocus $(xwininfo -root | sed -n 's/.*Window id: "
        "\\(0x[0-9a-f]*\\).*/\\1/p')");
    ASSERT_TRUE(x.waitForLog("stage: paused while away")) << x.log();
    // The player closes it with Escape and plays on; then the window is minimised (X unmaps
    // it) for three seconds.
    ASSERT_TRUE(x.pressUntil(w, "Escape", [&] {
        return x.waitForLog("back: the pause menu closes", 0);
    })) << x.log();
    ASSERT_TRUE(x.waitForLog("stage: play resumed")) << x.log();
    x.run("xdotool windowunmap " + w);
    ASSERT_TRUE(x.waitForLog("; the game sleeps")) << x.log();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long before = cpuTicks(x.gamePid());
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const long after = cpuTicks(x.gamePid());
    x.run("xdotool windowmap " + w);
    ASSERT_TRUE(x.waitForLog("window: in sight again")) << x.log();
    x.waitForGame(0);
    const std::string log = x.log();
    std::printf("processor time while minimised: %ld ticks of 1/%ld s in 2.5 s\n", after - before,
                sysconf(_SC_CLK_TCK));
    // Minimised while playing: the pause menu opened a second time, and no frame ran while the
    // window was out of sight, so neither the clock nor anything else moved on.
    std::smatch away, back;
    std::string rest = log.substr(log.find("back: the pause menu closes"));
    EXPECT_NE(rest.find("stage: paused while away"), std::string::npos) << log;
    ASSERT_TRUE(std::regex_search(rest, away, std::regex("out of sight at frame (\\d+)"))) << log;
    ASSERT_TRUE(std::regex_search(rest, back, std::regex("in sight again at frame (\\d+)"))) << log;
    EXPECT_EQ(away[1], back[1]) << "the frames stopped while hidden";
}

TEST(DesktopWindow, EscapeAndTheBackKeyInEachScreen) {
    NEEDS_XVFB();
    TempDir dir;
    VirtualDisplay x(dir, 1280, 720);
    ASSERT_TRUE(x.started());
    {
        // A stage: the pause menu opens and closes (Escape, then a remote's Back key).
        x.startGame("stage", "--scene Stage1 --verbose --save-dir " + dir.file("save"));
        const std::string w = x.waitForWindow();
        ASSERT_TRUE(x.waitForLog("stage: play opened")) << x.log();
        const std::string menu = "back: the pause menu";
        EXPECT_TRUE(x.pressUntil(w, "Escape", [&] { return x.waitForLog(menu, 0); })) << x.log();
        const size_t seen = timesIn(x.log(), menu);
        EXPECT_TRUE(x.pressUntil(w, "XF86Back", [&] { return x.waitForLog(menu, 0, seen + 1); }))
            << x.log();
        x.waitForGame(0);
    }
    {
        // The stage select goes back to the title, where the key quits: the game ends by itself,
        // cleanly, its saves flushed.
        x.startGame("select", "--scene StartScene --verbose --save-dir " + dir.file("save2"));
        const std::string w = x.waitForWindow();
        ASSERT_FALSE(w.empty());
        // The key waits, as a tap does, until the screen takes input: pressed until it acts.
        ASSERT_TRUE(x.pressUntil(w, "Escape", [&] {
            return x.waitForLog("back: to the title", 0);
        })) << x.log();
        ASSERT_TRUE(x.pressUntil(w, "Escape", [&] { return !dir.read("select.status").empty(); }))
            << x.log();
        EXPECT_EQ(x.waitForGame(120), 0) << x.log();
        EXPECT_NE(x.log().find("title: the player quits"), std::string::npos);
        EXPECT_NE(dir.read("save2/prefs.txt"), "");
    }
}

}  // namespace
