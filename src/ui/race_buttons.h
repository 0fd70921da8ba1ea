// The result's way into racing: "Share" hands the stage's kept best run on as a link (a file
// beside the save on the desktop), and the race button races a run again: "Race again" after
// racing a run someone shared, "Race this run" after a clear that beat nothing (its own run as
// the ghost). They sit in a corner of their own beside the result panel and show with it; while
// a run is watched they stay hidden.
#pragma once

#include <optional>
#include <vector>

#include "core/run_file.h"
#include "engine/scene/component.h"
#include "engine/ui/text.h"

class RaceButtons : public eng::Component {
  public:
    eng::ObjectRef group;        // the buttons, shown with the result
    eng::ObjectRef shareButton;  // shown when the stage has a kept run
    eng::ObjectRef raceButton;   // shown when there is a run to race again
    eng::Ref<eng::Text> raceLabel;
    eng::Ref<eng::Text> note;  // where the shared run went

    void start() override;
    void lateUpdate() override;

    void Share();
    void Race();

  private:
    void prepare();

    bool shown_ = false, watching_ = false;
    std::optional<float> keptTimeBefore_;  // the kept run's time as the attempt started
    std::optional<RunFile> thisRun_;       // a clear that beat nothing, to race as the ghost
    std::vector<int> thisRunCheckpoints_;
};
