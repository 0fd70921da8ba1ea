#include "frontend/detail_pop_up.h"

#include "core/game_manager.h"
#include "core/scene_names.h"
#include "engine/scene/registry.h"

namespace frontend {

std::string FormatBestTime(int seconds) {
    int minutes = seconds / 60;
    int rest = seconds % 60;
    return std::to_string(minutes) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

}  // namespace frontend

void DetailPopUp::SetUp(int stageNum) {
    title->text = names::scene::StagePrefix + std::to_string(stageNum);
    auto records = GameManager::Instance()->stageRecord(stageNum);
    if (!records) return;
    time->text = frontend::FormatBestTime(*records->time);
    jem->text = std::to_string(*records->jem);
    score->text = std::to_string(*records->score);
    rank_S->text = std::to_string(*records->rankS);
    rank_A->text = std::to_string(*records->rankA);
}

ENG_REGISTER(DetailPopUp, t) {
    t.field("title", &DetailPopUp::title)
        .field("time", &DetailPopUp::time)
        .field("jem", &DetailPopUp::jem)
        .field("score", &DetailPopUp::score)
        .field("rank_S", &DetailPopUp::rank_S)
        .field("rank_A", &DetailPopUp::rank_A);
    t.op("ClosePopUp", &DetailPopUp::ClosePopUp).op("SetUp", &DetailPopUp::SetUp);
}
