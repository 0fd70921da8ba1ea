// Taking a save carried from another machine (the command line's --import-save, the settings
// panel's import): it replaces the whole saved state here, so the best runs kept for the old
// save go aside with it, and records, ghosts and "watch best" always belong to one save.
#pragma once

#include <string>
#include <string_view>

namespace eng {
class Store;
}

// Takes `fileText` in place of the store's save. Refused, with the reason in `why` for a
// person and nothing changed, when it does not read as a save, when it lacks "ExistData" (every
// save this game writes has it; without it the game would start it afresh and lose what it
// holds), or when it cannot be saved. Once taken, every kept best run is renamed
// best-run-stageN.txt.replaced-N, with one log line naming them.
bool TakeCarriedSave(eng::Store& store, std::string_view fileText, std::string& why);
