// The short screen between opening a shared run and racing it: "checking the run…" while the run
// is replayed out of sight (a slice of its frames in each of this screen's frames, so a browser's
// page stays alive), then either straight into the race with the run as the ghost, or the
// reason it was refused and a tap back to the title.
#pragma once

#include <memory>
#include <string>

#include "core/run_check.h"
#include "engine/scene/component.h"
#include "engine/ui/text.h"

class RaceCheckScreen : public eng::Component {
  public:
    eng::Ref<eng::Text> status;  // "checking the run…", then "this run is refused"
    eng::Ref<eng::Text> detail;  // how far the check is, then the reason for a refusal
    eng::ObjectRef tapLine;      // shown once refused: a tap goes back to the title
    int framesPerFrame = 120;    // of the replay, in each frame of this screen

    void start() override;
    void update() override;

    bool refused() const { return refused_; }

  private:
    void refuse(std::string why);

    std::unique_ptr<RunCheck> check_;
    bool refused_ = false, leaving_ = false;
};
