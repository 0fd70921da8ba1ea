/*
 * Checks the incoming text, then replaces the save, and only then moves the old best runs aside,
 * so a refused text returns before the store or a run is touched.
 */
#include "core/carried_save.h"

#include <optional>
#include <vector>

#include "core/best_runs.h"
#include "core/run_file.h"
#include "engine/base/log.h"
#include "engine/base/store.h"

bool TakeCarriedSave(eng::Store& store, std::string_view fileText, std::string& why) {
    const auto values = eng::Store::readFileText(fileText, why);
    if (!values) return false;
    bool marked = false;
    for (const auto& [key, value] : *values) marked = marked || key == "ExistData";
    if (!marked) {
        why = "it has no 'ExistData', which every save of this game holds";
        return false;
    }
    if (!store.replaceWith(fileText, why)) return false;
    std::string moved;
    for (int stage = 1; stage <= 5; ++stage) {
        const std::string name = BestRunFileName(stage);
        // Reading the file serves as the test that a run exists.
        if (!store.readFile(name)) continue;
        const std::string aside = store.setFileAside(name, "replaced");
        // An empty name means the run was not moved; the import still succeeds and the log line
        // says so.
        moved += (moved.empty() ? "" : ", ") + (aside.empty() ? name + " (left in place)" : aside);
    }
    if (!moved.empty())
        eng::log::info("save: the best runs of the save it replaced were set aside: " + moved);
    return true;
}
