#include "frontend/rank_text.h"

#include "core/game_manager.h"
#include "engine/scene/registry.h"

void RankText::start() {
    rankText = getComponent<eng::Text>();
    if (auto records = GameManager::Instance()->stageRecord(stageNum)) SetUp(*records->rank);
}

void RankText::SetUp(int rank) {
    struct Shown {
        const char* letter;
        const eng::Rgba* color;
    };
    const Shown byRank[] = {
        {"C", &color_C}, {"B", &color_B}, {"A", &color_A}, {"S", &color_S}, {"SS", &color_SS}};
    if (rank < 0 || rank > 4) return;
    rankText->color = *byRank[rank].color;
    rankText->text = byRank[rank].letter;
}

ENG_REGISTER(RankText, t) {
    t.field("stageNum", &RankText::stageNum)
        .field("color_SS", &RankText::color_SS)
        .field("color_S", &RankText::color_S)
        .field("color_A", &RankText::color_A)
        .field("color_B", &RankText::color_B)
        .field("color_C", &RankText::color_C);
}
