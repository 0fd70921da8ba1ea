// The next rank's line: the rank just above the one a score earns, with the score it needs,
// in the language shown; nothing at the top rank.
#include "core/next_rank.h"

#include <gtest/gtest.h>

#include "engine/content/text_table.h"
#include "support/test_support.h"

namespace {

TEST(NextRank, TheRankJustAboveWithTheScoreItNeeds) {
    const StageManager::RankLine line{900, 800, 560, 400};
    const struct {
        int score;
        int rank;  // -1: none above
        int needs;
    } cases[] = {{0, 1, 400},   {399, 1, 400}, {400, 2, 560}, {559, 2, 560},
                 {560, 3, 800}, {899, 4, 900}, {900, -1, 0},  {5000, -1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        const auto next = NextRankAbove(c.score, line);
        ASSERT_EQ(next.has_value(), c.rank >= 0);
        if (!next) continue;
        EXPECT_EQ(next->rank, c.rank);
        EXPECT_EQ(next->score, c.needs);
    }
}

TEST(NextRank, TheLineInBothLanguages) {
    auto content = testing_support::sourceContent();  // reads the text tables
    eng::TextTable& texts = eng::TextTable::instance();
    const std::string before = texts.language();
    const StageManager::RankLine line{900, 800, 560, 400};
    texts.setLanguage("en");
    EXPECT_EQ(NextRankText(420, line), "Next: A at 560");
    EXPECT_EQ(NextRankText(900, line), "") << "nothing above SS";
    texts.setLanguage("ja");
    EXPECT_EQ(NextRankText(420, line), "\u3064\u304e\u306f A: 560");
    texts.setLanguage(before);
}

}  // namespace
