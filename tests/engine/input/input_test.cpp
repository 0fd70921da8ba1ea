// The pointer's three states per frame, as the launch controller reads them.
#include <gtest/gtest.h>

#include "engine/input/pointer.h"

namespace {

struct Step {
    const char* events;  // d = down, m = move, u = up, c = cancel, in order within the frame
    bool pressed, held, released, cancelled;
};

TEST(EngineInput, PressedHeldAndReleasedFollowTheFrames) {
    const Step steps[] = {
        {"", false, false, false, false},
        {"d", true, true, false, false},
        {"m", false, true, false, false},
        {"", false, true, false, false},
        {"u", false, false, true, false},
        {"", false, false, false, false},
        // A tap inside one frame: the release waits for the next frame.
        {"du", true, true, false, false},
        {"", false, false, true, false},
        {"d", true, true, false, false},
        {"c", false, false, false, true},
        {"u", false, false, false, false},
    };
    eng::Input in;
    int frame = 0;
    for (const Step& s : steps) {
        for (const char* e = s.events; *e; ++e) {
            if (*e == 'd') in.pointerDown({10, 20});
            if (*e == 'm') in.pointerMove({30, 40});
            if (*e == 'u') in.pointerUp();
            if (*e == 'c') in.pointerCancel();
        }
        in.beginFrame();
        EXPECT_EQ(in.pressed(), s.pressed) << "frame " << frame;
        EXPECT_EQ(in.held(), s.held) << "frame " << frame;
        EXPECT_EQ(in.released(), s.released) << "frame " << frame;
        EXPECT_EQ(in.pointer().cancelled, s.cancelled) << "frame " << frame;
        ++frame;
    }
    EXPECT_EQ(in.position(), eng::Vec2(10, 20)) << "the last known place stays";
}

}  // namespace
