// The clocks a frame runs on: scaled time (slowed at the goal, stopped in the pause menu),
// unscaled time, the physics step, and the frame counter.
#pragma once

#include <cstdint>

namespace eng {

struct Time {
    static constexpr float kFixedStep = 0.02f;   // 50 physics steps per second
    static constexpr int kMaxStepsPerFrame = 8;  // a stall slows the game instead of spiralling

    float timeScale = 1.0f;
    int targetFrameRate = 60;
    // The share of real time the game keeps up with (a slower game for players who ask for
    // one): the frames are paced this much further apart and the sound plays this much slower,
    // while each frame still advances the game by the same 1/60 s, so a run plays out the same
    // at any speed.
    float gameSpeed = 1.0f;

    // Set by the frame loop.
    float unscaledDeltaTime = 1.0f / 60.0f;
    float frameDeltaTime = 1.0f / 60.0f;  // scaled
    double time = 0;                      // scaled seconds since start
    double unscaledTime = 0;
    uint64_t frameCount = 0;
    bool inFixedStep = false;

    // Scaled frame time; inside a physics-step callback, the step length.
    float deltaTime() const { return inFixedStep ? kFixedStep : frameDeltaTime; }
    float fixedDeltaTime() const { return kFixedStep; }
};

// The clock that sequences wait on: the one of the world whose frame runs, which the scene
// layer names (World does, as it is made). Until then, or while it answers null, the clock
// reads zero.
using ClockSource = const Time* (*)();
void setClockSource(ClockSource source);

}  // namespace eng
