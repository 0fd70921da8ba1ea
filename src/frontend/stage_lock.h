// Which stages may be played. Stages 1 to 4 open one after another: a stage is open once the
// one before it has been cleared. The extra stage opens only when stages 1 to 4 have all been
// cleared with rank S or better, however far the cleared-stage marker has come.
// LockPanel marks the overlay a locked stage shows instead of its record.
#pragma once

#include "engine/scene/component.h"

class GameManager;

namespace frontend {

inline constexpr int kRankS = 3;  // rank codes: 0 C, 1 B, 2 A, 3 S, 4 SS

bool IsStageOpen(const GameManager& records, int stageNumber, bool isStageEx);

}  // namespace frontend

class LockPanel : public eng::Component {};
