#include "core/save_merge.h"

#include <algorithm>
#include <set>

namespace saved {
namespace {

// Keys named this, or this and a stage number.
constexpr std::string_view kLowest[] = {"Time_Stage"};
constexpr std::string_view kHighest[] = {"Jem_Stage",      "Score_Stage",   "Rank_Stage",
                                         "ClearStage",     "OpeningViewed", "EndingViewed",
                                         "ThankYouViewed", "ExistData"};

bool named(std::string_view key, std::string_view name) {
    if (!key.starts_with(name)) return false;
    std::string_view rest = key.substr(name.size());
    return std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<int32_t> find(const eng::Store::Values& values, const std::string& key) {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

}  // namespace

MergeRule mergeRuleOf(std::string_view key) {
    for (std::string_view name : kLowest)
        if (named(key, name)) return MergeRule::Lowest;
    for (std::string_view name : kHighest)
        if (named(key, name)) return MergeRule::Highest;
    return MergeRule::Latest;
}

eng::Store::Values merge(const eng::Store::Values& base, const eng::Store::Values& ours,
                         const eng::Store::Values& theirs) {
    std::set<std::string> keys;
    for (const auto* values : {&base, &ours, &theirs})
        for (const auto& entry : *values) keys.insert(entry.first);
    eng::Store::Values out;
    for (const std::string& key : keys) {
        const std::optional<int32_t> was = find(base, key), mine = find(ours, key),
                                     other = find(theirs, key);
        std::optional<int32_t> kept;
        const MergeRule rule = mergeRuleOf(key);
        if (rule == MergeRule::Latest || !mine || !other)
            // A record on one side only is that side's; a setting is ours when we changed it.
            kept = rule == MergeRule::Latest ? (mine != was ? mine : other) : (mine ? mine : other);
        else
            kept = rule == MergeRule::Highest ? std::max(*mine, *other) : std::min(*mine, *other);
        if (kept) out.emplace(key, *kept);
    }
    return out;
}

std::optional<std::string> mergeTexts(std::string_view base, std::string_view ours,
                                      std::string_view theirs, std::string& why) {
    std::string baseWhy, oursWhy, theirsWhy;
    const std::optional<eng::Store::Values> was = eng::Store::parseText(base, baseWhy);
    const std::optional<eng::Store::Values> mine = eng::Store::parseText(ours, oursWhy);
    const std::optional<eng::Store::Values> other = eng::Store::parseText(theirs, theirsWhy);
    if (!mine && !other) {
        why = "neither copy reads (ours: " + oursWhy + "; theirs: " + theirsWhy + ")";
        return std::nullopt;
    }
    if (!mine) {
        why = "our copy does not read (" + oursWhy + "); theirs kept";
        return std::string(theirs);
    }
    if (!other) {
        why = "their copy does not read (" + theirsWhy + "); ours kept";
        return std::string(ours);
    }
    return eng::Store::encodeText(merge(was.value_or(eng::Store::Values{}), *mine, *other));
}

}  // namespace saved
