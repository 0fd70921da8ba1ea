/*
 * Combines two diverged saves key by key over the union of their keys and the base's. mergeTexts
 * parses the three texts, hands them to merge when both live copies read, and encodes the result.
 * The rule for each key comes from mergeRuleOf, and the store's merged applies it.
 */
#include "core/save_merge.h"

#include <set>

#include "core/saved_ranges.h"

namespace saved {
namespace {

// Nullopt keeps a missing key distinct from one stored as 0.
std::optional<int32_t> find(const eng::Store::Values& values, const std::string& key) {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

}  // namespace

eng::Store::Values merge(const eng::Store::Values& base, const eng::Store::Values& ours,
                         const eng::Store::Values& theirs) {
    std::set<std::string> keys;
    for (const auto* values : {&base, &ours, &theirs})
        for (const auto& entry : *values) keys.insert(entry.first);
    eng::Store::Values out;
    // The condition tests whether a value came back, not whether it is nonzero, so a merged 0 is
    // still written; nullopt leaves the key out.
    for (const std::string& key : keys)
        if (std::optional<int32_t> kept = eng::Store::merged(mergeRuleOf(key), find(base, key),
                                                             find(ours, key), find(theirs, key)))
            out.emplace(key, *kept);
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
    // An unreadable base only empties the comparison; baseWhy is not passed on.
    return eng::Store::encodeText(merge(was.value_or(eng::Store::Values{}), *mine, *other));
}

}  // namespace saved
