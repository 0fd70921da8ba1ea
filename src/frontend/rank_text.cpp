/*
 * Shows a stage's saved rank as a letter in its colour when the object starts.
 */
#include "frontend/rank_text.h"

#include "core/game_manager.h"
#include "core/next_rank.h"
#include "core/rank_letter.h"
#include "engine/scene/registry.h"

void RankText::start() {
    rankText = getComponent<eng::Text>();
    // The records point into the keeper: it is held while they are read.
    auto keeper = GameManager::Instance();
    if (!keeper) return;
    auto records = keeper->stageRecord(stageNum);
    if (!records) return;
    // Handled apart from the ranks: the placeholder borrows the colour of C, and the stored rank
    // is not looked at.
    if (StageNeverCleared(*records)) {
        rankText->color = color_C;
        rankText->text = kNoRecordText;
        return;
    }
    SetUp(*records->rank);
}

void RankText::SetUp(int rank) {
    // The order must follow the rank codes, 0 for C up to 4 for SS: code 3 picks color_S.
    const eng::Rgba* byRank[] = {&color_C, &color_B, &color_A, &color_S, &color_SS};
    const char* letter = RankLetter(rank);
    // Tested before byRank is indexed, so a code without a letter never reaches the array.
    if (!letter) return;
    rankText->color = *byRank[rank];
    rankText->text = letter;
}

ENG_REGISTER(RankText, t) {
    t.field("stageNum", &RankText::stageNum)
        .field("color_SS", &RankText::color_SS)
        .field("color_S", &RankText::color_S)
        .field("color_A", &RankText::color_A)
        .field("color_B", &RankText::color_B)
        .field("color_C", &RankText::color_C);
}
