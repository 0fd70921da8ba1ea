// The record details of one stage: its best time, most coins, best score, and the scores that
// earn ranks S and A there.
#pragma once

#include <string>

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

    // Fills the texts for stage `stageNum`; outside 1 to 5 only the title changes.
    void SetUp(int stageNum);
};
