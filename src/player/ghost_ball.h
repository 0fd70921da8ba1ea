// The ghost: a see-through ball that flies the stage's best run beside the player, frame by
// frame from the moment play opens, to race against. It only draws: it has no body, so it
// neither collides nor sets anything off. It stays hidden when no run is kept for the stage,
// when the ghosts setting is off, and while a run is being replayed. A run someone shared, being
// raced, flies in place of the best run; near the ball the ghost fades.
#pragma once

#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"

class GhostBall : public eng::Component {
  public:
    std::string settingKey = "Ghosts";  // the saved on/off setting (a missing key reads as on)
    eng::ObjectRef picture;             // the ghost's sprite, shown while it flies
    // Near the ball the ghost fades, so that the two never hide each other: at `fadeDistance`
    // world units and beyond it is as see-through as its picture says, over the ball at most
    // `nearestAlpha` of that.
    float fadeDistance = 1.6f;
    float nearestAlpha = 0.3f;

    void start() override;
    void lateUpdate() override;

    bool flying() const { return !positions_.empty(); }
    // The frame of the run the ghost shows (from play opening), or -1 when it shows none.
    int shownFrame() const { return shown_; }

  private:
    void fadeNearTheBall();

    std::vector<eng::Vec2> positions_;
    int shown_ = -1;
    float pictureAlpha_ = -1;  // the picture's own alpha, read when it first shows
    int racing_ = 0;           // the stage of a raced run whose ghost has not shown yet
};
