// Two copies of one save changed apart, made one: every kind of key, in both orders (ours and
// theirs swapped give the same records), a setting changed on one side or both, a key on one
// side only, and copies that do not read.
#include "core/save_merge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/saved_ranges.h"

namespace {

using Values = eng::Store::Values;
using MergeRule = eng::Store::MergeRule;

struct Case {
    const char* key;
    std::optional<int32_t> base, ours, theirs, want;
};

std::optional<int32_t> valueOf(const Values& v, const std::string& key) {
    auto it = v.find(key);
    return it == v.end() ? std::nullopt : std::optional<int32_t>(it->second);
}

Values make(const char* key, std::optional<int32_t> value) {
    Values v;
    if (value) v.emplace(key, *value);
    return v;
}

TEST(SaveCopiesMerge, RuleOfEveryKind) {
    EXPECT_EQ(saved::mergeRuleOf("Time_Stage1"), MergeRule::Smaller);
    EXPECT_EQ(saved::mergeRuleOf("Time_Stage5"), MergeRule::Smaller);
    for (const char* key : {"Jem_Stage2", "Score_Stage3", "Rank_Stage4", "ClearStage",
                            "OpeningViewed", "EndingViewed", "ThankYouViewed", "ExistData"})
        EXPECT_EQ(saved::mergeRuleOf(key), MergeRule::Larger) << key;
    for (const char* key : {"BgmVolume", "SeVolume", "Language", "OperationType", "AimGuide",
                            "Ghosts", "Time_StageX", "ClearStages"})
        EXPECT_EQ(saved::mergeRuleOf(key), MergeRule::Latest) << key;
}

TEST(SaveCopiesMerge, EachKeyByItsRule) {
    const Case cases[] = {
        // Records: the better of the two, whatever the base.
        {"Time_Stage1", 5999, 51, 99, 51},
        {"Time_Stage1", 40, 51, 99, 51},
        {"Time_Stage1", std::nullopt, std::nullopt, 88, 88},
        {"Score_Stage1", 0, 1200, 900, 1200},
        {"Jem_Stage3", 4, 4, 9, 9},
        {"Rank_Stage2", 1, 3, 2, 3},
        {"ClearStage", 1, 2, 5, 5},
        {"OpeningViewed", 0, 0, 1, 1},
        {"EndingViewed", std::nullopt, 1, std::nullopt, 1},
        {"ThankYouViewed", 1, 1, 0, 1},
        {"ExistData", std::nullopt, 1, 1, 1},
        // Settings: ours when we changed it since the base, else theirs.
        {"BgmVolume", 3, 3, 1, 1},
        {"BgmVolume", 3, 5, 3, 5},
        {"BgmVolume", 3, 5, 1, 5},
        {"Language", std::nullopt, 1, std::nullopt, 1},
        {"Language", 1, 1, std::nullopt, 1},  // a key their copy lost keeps ours
        {"Language", 1, std::nullopt, 1, std::nullopt},
        {"Ghosts", std::nullopt, std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        const Values base = make(c.key, c.base), ours = make(c.key, c.ours),
                     theirs = make(c.key, c.theirs);
        EXPECT_EQ(valueOf(saved::merge(base, ours, theirs), c.key), c.want) << c.key;
        // The other order: a record both changed comes out the same (one that only one side
        // changed is that side's: the fresh set written over a save without ExistData lowers
        // records on purpose); a setting goes to whoever changed it.
        if (saved::mergeRuleOf(c.key) != MergeRule::Latest && c.ours != c.base &&
            c.theirs != c.base) {
            EXPECT_EQ(valueOf(saved::merge(base, theirs, ours), c.key), c.want) << c.key;
        }
    }
}

TEST(SaveCopiesMerge, AStaleTabKeepsTheOthersRecords) {
    // Tab B read the fresh save, changed a setting and writes after tab A cleared Stage1.
    const Values fresh{{"ExistData", 1}, {"ClearStage", 0}, {"Time_Stage1", 5999}, {"SeVolume", 3}};
    Values a = fresh, b = fresh;
    a["ClearStage"] = 1;
    a["Time_Stage1"] = 51;
    a["Score_Stage1"] = 1500;
    b["SeVolume"] = 0;
    const Values want{{"ExistData", 1},
                      {"ClearStage", 1},
                      {"Time_Stage1", 51},
                      {"Score_Stage1", 1500},
                      {"SeVolume", 0}};
    EXPECT_EQ(saved::merge(fresh, b, a), want);
    EXPECT_EQ(saved::merge(fresh, a, b), want);
}

TEST(SaveCopiesMerge, TextsThatDoNotRead) {
    const std::string ours = eng::Store::encodeText({{"ClearStage", 2}});
    const std::string theirs = eng::Store::encodeText({{"ClearStage", 3}});
    std::string why;
    EXPECT_EQ(saved::mergeTexts("", ours, theirs, why), theirs);  // no base: a first save
    EXPECT_TRUE(why.empty()) << why;
    EXPECT_EQ(saved::mergeTexts(ours, "garbage", theirs, why), theirs);
    EXPECT_NE(why.find("our copy does not read"), std::string::npos) << why;
    why.clear();
    EXPECT_EQ(saved::mergeTexts(ours, ours, theirs.substr(0, 20), why), ours);
    EXPECT_NE(why.find("their copy does not read"), std::string::npos) << why;
    why.clear();
    EXPECT_EQ(saved::mergeTexts(ours, "x", "y", why), std::nullopt);
    EXPECT_NE(why.find("neither copy reads"), std::string::npos) << why;
}

}  // namespace
