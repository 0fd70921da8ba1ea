// The aim guide: while a launch is charged, a dotted line shows the flight the release would give
// now, stepped as the physics steps the ball (the same step, gravity, damping and the forces of
// the sea and space zones it flies through), about its first second, and a mark where the
// flight first touches something solid. When the flight leaves the screen before it lands, a
// marker on the screen's edge shows where it goes out. Gusts and the boss are left out. A setting
// switches it off.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/registry.h"

class MoveController;

// What the preview knows of a launch, all in world units and seconds.
struct LaunchPreviewModel {
    eng::Vec2 sinkVelocity;         // the velocity a charging step leaves the ball with
    eng::Vec2 push;                 // the launch force, acting over the first flight step
    eng::Vec2 gravity{0, -9.81f};   // the physics world's gravity
    float gravityScale = 4;         // in flight, in the open
    float spaceGravityRate = 0.5f;  // times gravityScale inside a space zone
    float mass = 1;
    float linearDamping = 0;
    eng::Vec2 buoyancy;  // the sea's steady push
    float seaDrag = 1;   // the sea's drag, times the velocity
    float step = 0.02f;  // the physics step
    int steps = 50;      // how many flight steps ahead
};

// The zones a ball at a place is in.
struct PreviewZones {
    bool sea = false;
    bool space = false;
};

struct FlightPreview {
    std::vector<eng::Vec2> points;  // the ball's centre after each flight step
    bool blocked = false;           // the flight met something solid after the last point
};

// The ball's path from `from`, step by step as the physics integrates it: one more charging step
// (the release frame's), then the launch step and free flight. Each step adds gravity (scaled by
// the zone the ball was in at the step's start), the launch force on the first step and the
// sea's push and drag measured after the step before, then the damping, then moves the ball.
// `solidAt` tells whether the ball at a point would touch something solid (the path ends before
// it); `zonesAt` which zones it is in.
FlightPreview PreviewFlight(eng::Vec2 from, const LaunchPreviewModel& model,
                            const std::function<bool(eng::Vec2)>& solidAt,
                            const std::function<PreviewZones(eng::Vec2)>& zonesAt = {});

class AimGuide : public eng::Component {
  public:
    eng::Ref<MoveController> moveController;  // the player's
    std::vector<eng::ObjectRef> dots;         // the dots, nearest first
    eng::ObjectRef landingMark;               // where the flight first touches something
    eng::ObjectRef edgeMark;                  // where it leaves the screen, pointing its way
    int stepsPerDot = 4;                      // physics steps between two dots
    int lookAheadSteps = 150;                 // how far the landing is looked for
    float ballRadius = 0.5f;                  // the ball's collider
    std::string settingKey = "AimGuide";      // the saved on/off setting (missing: on)

    // The flight a release now would give, from the ball's place, as far as the landing is
    // looked for.
    FlightPreview Preview() const;

    void start() override;
    void lateUpdate() override;

  private:
    void HideDots();
    void ShowMarks(const FlightPreview& flight);
    bool enabled_ = true;
    bool shown_ = false;
};
