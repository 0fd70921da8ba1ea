// What the next rank up needs: the result panel and the stage details say it in one line,
// "Next: A at 560", so a player sees how far the better letter is. A stage at the top rank has
// no next line.
#pragma once

#include <optional>
#include <string>

#include "core/game_manager.h"
#include "core/stage_manager.h"

struct NextRank {
    int rank;   // the rank code (1 B to 4 SS)
    int score;  // the score it needs
};

// The rank just above the one `score` earns on `line`, with the score it needs; none at SS.
std::optional<NextRank> NextRankAbove(int score, StageManager::RankLine line);

// The line in the language shown ("Next: A at 560"), or empty at SS.
std::string NextRankText(int score, StageManager::RankLine line);

// The words a stage's record shows before any clear: its rank and best time read "–".
inline constexpr const char* kNoRecordText = "\u2013";
// A stage's records before its first clear: the store keeps the fresh best time, 99:59.
inline bool StageNeverCleared(const GameManager::StageRecord& records) {
    constexpr int kFreshBestTime = 5999;
    return *records.time >= kFreshBestTime;
}
