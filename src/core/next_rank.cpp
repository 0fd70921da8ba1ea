/*
 * Finds the first rank line that a score falls short of and fills the translated sentence with
 * that rank's letter and score.
 */
#include "core/next_rank.h"

#include "core/rank_letter.h"
#include "engine/content/text_table.h"

std::optional<NextRank> NextRankAbove(int score, StageManager::RankLine line) {
    // From the lowest rank up: the first line the score is short of.
    const NextRank above[] = {{1, line.b}, {2, line.a}, {3, line.s}, {4, line.ss}};
    // The test is strict, so meeting a line earns its rank: with A at 560 and S at 700, a score of
    // 560 passes A and gives {3, 700}.
    for (const NextRank& next : above)
        if (score < next.score) return next;
    return std::nullopt;
}

std::string NextRankText(int score, StageManager::RankLine line) {
    const std::optional<NextRank> next = NextRankAbove(score, line);
    if (!next) return {};
    std::string text = eng::TextTable::instance().text("result.next_rank");
    auto put = [&text](const std::string& field, const std::string& value) {
        const size_t at = text.find(field);
        if (at != std::string::npos) text.replace(at, field.size(), value);
    };
    put("{rank}", RankLetter(next->rank));
    put("{score}", std::to_string(next->score));
    return text;
}
