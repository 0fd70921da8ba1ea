// The record details of one stage: its best time, most coins, best score, and the scores that
// earn ranks SS, S, A and B there; and, when the stage's best run is kept, a button to watch it.
// A stage never cleared shows "–" for its best time.
#pragma once

#include <string>

#include "core/run_file.h"
#include "engine/time/sequence.h"
#include "engine/ui/text.h"
#include "frontend/pop_up_animation.h"

namespace frontend {
// A best time in whole seconds as minutes:seconds, seconds always two digits: 65 → "1:05",
// 5999 (never cleared) → "99:59".
std::string FormatBestTime(int seconds);
}  // namespace frontend

class DetailPopUp : public PopUpAnimation {
  public:
    eng::Ref<eng::Text> title, time, jem, score, rank_S, rank_A;
    eng::Ref<eng::Text> rank_SS, rank_B;  // optional: a pop-up without them shows S and A
    eng::ObjectRef watchButton;           // shown when the stage has a best run to watch
    eng::ObjectRef assistedMark;  // shown while the records hold an assisted clear (optional)

    // Fills the texts for stage `stageNum`; outside 1 to 5 only the title changes.
    void SetUp(int stageNum);
    // Leaves for the game scene, which plays the stage's best run.
    void WatchBestRun();

  private:
    eng::Sequence WatchSequence(RunFile run);
    int stageNum_ = 0;
};
