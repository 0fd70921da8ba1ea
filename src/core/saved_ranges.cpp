#include "core/saved_ranges.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/rank_letter.h"
#include "engine/base/log.h"

namespace saved {
namespace {

constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
constexpr int kStages = 5;
constexpr int32_t kSlowestTime = 5999;  // the fresh time: 99:59, no clear yet

using Merge = eng::Store::MergeRule;

struct Entry {
    std::string_view key;
    bool perStage;  // true: the key is this name followed by a stage number, 1 to kStages
    Range range;
    // How two games' values combine (see eng::Store::setMergeRule): records and story flags
    // only ever improve, so the better value wins; a setting takes its latest change.
    Merge merge;
};

constexpr Entry kRanges[] = {
    {"ClearStage", false, {0, kStages, false}, Merge::Larger},
    {"Rank_Stage", true, {0, kHighestRank, false}, Merge::Larger},
    {"Time_Stage", true, {0, kSlowestTime, false}, Merge::Smaller},
    {"Jem_Stage", true, {0, kMost, false}, Merge::Larger},
    {"Score_Stage", true, {0, kMost, false}, Merge::Larger},
    {"OperationType", false, {0, 1, false}, Merge::Latest},
    {"BgmVolume", false, {0, 5, false}, Merge::Latest},
    {"SeVolume", false, {0, 5, false}, Merge::Latest},
    {"Language", false, {0, 1, false}, Merge::Latest},
    {"OpeningViewed", false, {0, 1, true}, Merge::Larger},
    {"EndingViewed", false, {0, 1, true}, Merge::Larger},
    {"ThankYouViewed", false, {0, 1, true}, Merge::Larger},
    {"ExistData", false, {0, 1, true}, Merge::Larger},
    {"AimGuide", false, {0, 1, false}, Merge::Latest},
    {"Ghosts", false, {0, 1, false}, Merge::Latest},
    {"ScreenShake", false, {0, 100, false}, Merge::Latest},
    {"ReducedFlashing", false, {0, 1, false}, Merge::Latest},
    {"Vibration", false, {0, 1, false}, Merge::Latest},
    {"GameSpeed", false, {60, 100, false}, Merge::Latest},
    // A record marked as made with an assist stays marked when another game's joins it.
    {"Assisted_Stage", true, {0, 1, true}, Merge::Larger},
    {"OneSwitch", false, {0, 1, false}, Merge::Latest},
};

bool matches(const Entry& e, std::string_view key) {
    if (!e.perStage) return key == e.key;
    // The length test leaves exactly one character for the stage: "Rank_Stage3" can match,
    // "Rank_Stage" and "Rank_Stage12" cannot.
    if (key.size() != e.key.size() + 1 || key.substr(0, e.key.size()) != e.key) return false;
    const char n = key.back();
    // Works only while kStages is a single digit.
    return n >= '1' && n < '1' + kStages;
}

}  // namespace

std::optional<Range> rangeOf(std::string_view key) {
    for (const Entry& e : kRanges)
        if (matches(e, key)) return e.range;
    return std::nullopt;
}

eng::Store::MergeRule mergeRuleOf(std::string_view key) {
    for (const Entry& e : kRanges)
        if (matches(e, key)) return e.merge;
    return Merge::Latest;  // a key of a later game: its latest change
}

int32_t read(const eng::Store& store, std::string_view key) {
    const int32_t value = store.getInt(key);
    const std::optional<Range> range = rangeOf(key);
    if (!range || (value >= range->lowest && value <= range->highest)) return value;
    // BgmVolume stored as 9 reads as 5. OpeningViewed stored as 7 reads as 0, because clamping it
    // would give 1 and set the flag.
    const int32_t kept = range->flag ? 0 : std::clamp(value, range->lowest, range->highest);
    eng::log::error("save: " + std::string(key) + "=" + std::to_string(value) + " is outside " +
                    std::to_string(range->lowest) + " to " + std::to_string(range->highest) +
                    "; read as " + std::to_string(kept));
    return kept;
}

bool readSwitch(const eng::Store& store, std::string_view key, bool whenMissing) {
    // Tested first because read gives 0 for a missing key, which would look like a stored "off".
    if (!store.hasKey(key)) return whenMissing;
    return read(store, key) != 0;
}

}  // namespace saved
