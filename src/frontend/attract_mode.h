// The title's demo: after a while without a touch the title shows one of the stages being
// cleared, played from a clear shipped with the game's content, with the title's tap line over
// it. A tap goes back to the title at once. The demos take the stages in turn, and nothing of a
// demo is saved.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"

class AttractMode : public eng::Component {
  public:
    float idleSeconds = 20;            // without a touch, then the demo starts
    std::vector<int> demoStages;       // the stages shown, in turn
    std::string demoFolder = "demos";  // content folder of the clears, "stageN.txt" each

    void update() override;

    float idle() const { return idle_; }
    // Starts the next demo in turn now; false (logged) when no demo clear can be played.
    bool StartDemo();

  private:
    float idle_ = 0;
    bool started_ = false;
};
