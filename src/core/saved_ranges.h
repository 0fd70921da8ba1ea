// The range of every saved value the game reads back. A save with a valid checksum can still hold
// a value the game never writes (edited by hand, or from a broken build); read raw, such a value
// overflows the stage locks or locks every stage. Reading through this table keeps each value
// within what the game can mean, key by key, so one bad value costs only itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/store.h"

namespace saved {

struct Range {
    int32_t lowest;
    int32_t highest;
    // A flag outside its range reads as not set: a flag counts only when stored as exactly 1.
    bool flag;
};

// The range of a saved key the game reads; nullopt for any other key.
std::optional<Range> rangeOf(std::string_view key);

// How this game's and another game's values of `key` are combined when both wrote the save:
// the records and the story flags by their better value, the settings by their latest change.
eng::Store::MergeRule mergeRuleOf(std::string_view key);

// The stored value of `key` (0 when missing) within its range: a value outside it is logged
// (one line naming the key) and read as the nearest end, or as 0 for a flag.
int32_t read(const eng::Store& store, std::string_view key);

// An on/off setting kept outside the fresh save: a missing key reads as `whenMissing`, a stored
// one as on unless it is 0 (through its range, when it has one).
bool readSwitch(const eng::Store& store, std::string_view key, bool whenMissing = true);

}  // namespace saved
