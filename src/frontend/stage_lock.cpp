#include "frontend/stage_lock.h"

#include "core/game_manager.h"
#include "engine/scene/registry.h"

namespace frontend {

bool IsStageOpen(const GameManager& records, int stageNumber, bool isStageEx) {
    if (isStageEx)
        return records.rank_stage1 >= kRankS && records.rank_stage2 >= kRankS &&
               records.rank_stage3 >= kRankS && records.rank_stage4 >= kRankS;
    return stageNumber - 1 <= records.clearStage;  // no sum to overflow at the top of int
}

}  // namespace frontend

ENG_REGISTER(LockPanel, t) {
    (void)t;
}
