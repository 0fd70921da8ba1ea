// Two copies of one save changed apart made one again, losing no record: a browser's tabs of the
// game (or the installed app beside a tab) share one storage, and a tab that wrote its copy over
// the other's would take back every record the other made. Each key keeps its own rule: a
// record keeps the better of the two (a time the lower, a score, a rank, a cleared stage or a
// story flag the higher), a setting keeps the latest change, which is this writer's when it
// changed the setting since it last read the save and the other copy's otherwise.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/store.h"

namespace saved {

// `base` is the copy this writer last read or wrote, `ours` what it holds now, `theirs` what the
// storage holds now (written meanwhile by another). Each key by its rule (saved_ranges.h), as
// the store merges a save written by another game.
eng::Store::Values merge(const eng::Store::Values& base, const eng::Store::Values& ours,
                         const eng::Store::Values& theirs);

// The same on save files' texts. A base that does not read counts as empty; when ours or theirs
// does not read, the other is the result as it is; both unreadable: nullopt, the reasons in
// `why`. Otherwise `why` says which copy did not read, or is left empty.
std::optional<std::string> mergeTexts(std::string_view base, std::string_view ours,
                                      std::string_view theirs, std::string& why);

}  // namespace saved
