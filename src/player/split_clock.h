// The splits against the ghost being raced: each time the ball reaches a checkpoint the HUD shows
// how far ahead (green, −) or behind (red, +) the ghost it is there, for a moment; at the goal
// the split table lists every checkpoint. Without a raced ghost whose checkpoints are known it
// shows nothing, but still notes when the ball reached each checkpoint, so that this attempt can
// be raced in turn.
#pragma once

#include <vector>

#include "core/splits.h"
#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/ui/text.h"

class SplitClock : public eng::Component {
  public:
    eng::Ref<eng::Text> splitText;   // the HUD's split, shown a while after each checkpoint
    eng::Ref<eng::Text> splitTable;  // the table, shown at the goal
    float showSeconds = 2.5f;
    eng::Rgba aheadColor{0.13f, 0.77f, 0.37f, 1};
    eng::Rgba behindColor{0.94f, 0.27f, 0.27f, 1};

    void start() override;
    void lateUpdate() override;

    const std::vector<Split>& splits() const { return splits_; }
    // The play frames this attempt reached each checkpoint in, raced or not.
    const std::vector<int>& checkpointFrames() const { return ownFrames_; }

  private:
    std::vector<int> ghostFrames_;
    std::vector<int> ownFrames_;
    std::vector<Split> splits_;
    eng::Vec2 lastCheckPoint_{};
    float shownFor_ = 0;
    bool racing_ = false, tableShown_ = false;
};
