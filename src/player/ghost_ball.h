// The ghost: a see-through ball that flies the stage's best run beside the player, frame by
// frame from the moment play opens, to race against. It only draws: it has no body, so it
// neither collides nor sets anything off. It stays hidden when no run is kept for the stage,
// when the ghosts setting is off, and while a run is being replayed.
#pragma once

#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"

class GhostBall : public eng::Component {
  public:
    std::string settingKey = "Ghosts";  // the saved on/off setting (a missing key reads as on)
    eng::ObjectRef picture;             // the ghost's sprite, shown while it flies

    void start() override;
    void lateUpdate() override;

    bool flying() const { return !positions_.empty(); }
    // The frame of the run the ghost shows (from play opening), or -1 when it shows none.
    int shownFrame() const { return shown_; }

  private:
    std::vector<eng::Vec2> positions_;
    int shown_ = -1;
};
