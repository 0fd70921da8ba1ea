// The aim guide: while a launch is charged, a short dotted line shows the flight the release
// would give now: the ballistic arc of the current charge and direction, about its first second,
// stopped where the ball would first touch something solid. Winds, the sea and the boss are left
// out; in the open air the dots lie on the real flight. A setting switches it off.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/registry.h"

class MoveController;

// What the preview knows of a launch, all in world units and seconds.
struct LaunchPreviewModel {
    eng::Vec2 chargeVelocity;  // the ball's velocity while charging (the slow sink)
    float chargeGravity = 0;   // downward pull while charging, units/s²
    eng::Vec2 push;            // the launch's change of velocity (force × step ÷ mass)
    float flightGravity = 0;   // downward pull in flight, units/s²
    float step = 0.02f;        // the physics step
    int steps = 50;            // how many steps ahead
};

struct FlightPreview {
    std::vector<eng::Vec2> points;  // the ball's centre after each flight step
    bool blocked = false;           // the flight met something solid after the last point
};

// The ball's path from `from`, step by step as the physics integrates it: one step of the
// charging sink (the release frame's), then the launch step and free flight. `solidAt` tells
// whether the ball's centre at a point would touch something solid; the path ends before it.
FlightPreview PreviewFlight(eng::Vec2 from, const LaunchPreviewModel& model,
                            const std::function<bool(eng::Vec2)>& solidAt);

class AimGuide : public eng::Component {
  public:
    eng::Ref<MoveController> moveController;  // the player's
    std::vector<eng::ObjectRef> dots;         // the dots, nearest first
    int stepsPerDot = 4;                      // physics steps between two dots
    float ballRadius = 0.5f;                  // the ball's collider
    std::string settingKey = "AimGuide";      // the saved on/off setting (missing: on)

    // The flight a release now would give, from the ball's place.
    FlightPreview Preview() const;

    void start() override;
    void lateUpdate() override;

  private:
    void HideDots();
    bool enabled_ = true;
    bool shown_ = false;
};
