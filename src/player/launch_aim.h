// The launch's aim when it does not come from a drag. Keys and the gamepad keep a direction that
// the arrow keys (or the d-pad) turn towards the way they point and the left stick sets at once;
// in one-switch play it sweeps slowly back and forth over every direction and a press locks
// it. The launch controller makes of the aim a drag of the same length from the screen's middle,
// so every rule of a drag's launch holds for it (thunder, space, pull, the dead zone).
#pragma once

#include "engine/base/math.h"
#include "engine/input/pointer.h"

class LaunchAim {
  public:
    // Degrees a frame the arrow keys turn the aim, and the sweep's.
    static constexpr float kTurnDegrees = 3;
    static constexpr float kSweepDegrees = 1;
    // The sweep goes from straight down on the right, over the top, to straight down on the
    // left, and back.
    static constexpr float kSweepLow = -90, kSweepHigh = 270;
    // The stick sets the aim once it is pushed this far.
    static constexpr float kStickReach = 0.5f;
    // The length of the drag an aim stands for, in pixels.
    static constexpr float kDragPixels = 200;

    // One frame of keys and stick: turns the kept direction.
    void turn(const eng::Input& in);
    // One frame of the sweep.
    void sweep();

    eng::Vec2 direction() const { return direction_; }
    float sweepAngle() const { return sweepAngle_; }
    eng::Vec2 sweepDirection() const;
    // Where the sweep is and which way it goes (tests and the bot start it where they need).
    void setSweep(float degrees, bool rising) {
        sweepAngle_ = degrees;
        rising_ = rising;
    }
    bool sweepRising() const { return rising_; }
    void setDirection(eng::Vec2 unit) { direction_ = unit; }

  private:
    eng::Vec2 direction_{0, 1};  // straight up until turned
    float sweepAngle_ = 90;
    bool rising_ = false;  // falling first: from straight up towards the right
};

// The unit vector of an angle in degrees (0 right, 90 up), exact at the quarter turns.
eng::Vec2 directionOfDegrees(float degrees);
