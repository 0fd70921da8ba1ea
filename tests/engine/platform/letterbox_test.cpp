// The game's 16:9 frame inside windows of every shape: the largest that fits, centred, with bars
// only where the window's shape differs.
#include "engine/platform/letterbox.h"

#include <gtest/gtest.h>

namespace {

using eng::platform::FrameRect;
using eng::platform::letterbox;

TEST(PlatformLetterbox, TheFrameFitsEveryWindowShape) {
    constexpr float k16by9 = 16.0f / 9.0f;
    struct Case {
        int w, h;
        float aspect;
        FrameRect frame;
    };
    const Case cases[] = {
        {1280, 720, k16by9, {0, 0, 1280, 720}},      // the design's own shape: no bars
        {1280, 800, k16by9, {0, 40, 1280, 720}},     // 16:10: bars above and below
        {1024, 768, k16by9, {0, 96, 1024, 576}},     // 4:3
        {1280, 1024, k16by9, {0, 152, 1280, 720}},   // 5:4
        {720, 1280, k16by9, {0, 437, 720, 405}},     // a phone held upright
        {2560, 1080, k16by9, {320, 0, 1920, 1080}},  // 21:9: bars at the sides
        {1366, 768, k16by9, {0, 0, 1366, 768}},      // less than a pixel off: no sliver of bar
        {1281, 720, k16by9, {0, 0, 1281, 720}},
        {1283, 720, k16by9, {1, 0, 1280, 720}},  // odd bars: the extra pixel on the right
        {640, 480, 0, {0, 0, 640, 480}},         // no proportions asked: the whole window
        {0, 0, k16by9, {0, 0, 0, 0}},            // a minimised window has no size
        {3, 1000, k16by9, {0, 499, 3, 2}},       // a sliver still gets a frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        FrameRect f = letterbox(c.w, c.h, c.aspect);
        EXPECT_EQ(f.x, c.frame.x);
        EXPECT_EQ(f.y, c.frame.y);
        EXPECT_EQ(f.w, c.frame.w);
        EXPECT_EQ(f.h, c.frame.h);
        if (c.w > 0 && c.h > 0) {
            EXPECT_LE(f.x + f.w, c.w);
            EXPECT_LE(f.y + f.h, c.h);
        }
    }
}

}  // namespace
