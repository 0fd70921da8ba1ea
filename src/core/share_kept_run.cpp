/*
 * Loads a stage's kept best run, writes its file form through the store, and returns its encoded
 * link text. The file and the link text are made separately from the same run.
 */
#include "core/share_kept_run.h"

#include "core/best_runs.h"
#include "core/run_share.h"
#include "engine/base/log.h"
#include "engine/base/store.h"

std::optional<std::string> ShareKeptRun(eng::Store& store, const eng::ContentLibrary& content,
                                        int stage, std::string& fileName) {
    std::optional<RunFile> run = LoadBestRun(store, content, stage);
    if (!run) {
        eng::log::error("share: no best run of Stage" + std::to_string(stage) + " is kept");
        return std::nullopt;
    }
    fileName = run_share::ShareFileName(*run);
    // A failed write costs only the file: the cleared name drops "written to" from the log, and
    // the text is still returned.
    if (!store.writeFile(fileName, run_share::ShareFileText(*run))) fileName.clear();
    std::string text = run_share::Encode(*run);
    eng::log::info("share: Stage" + std::to_string(stage) + " (" + std::to_string(text.size()) +
                   " letters)" + (fileName.empty() ? "" : " written to " + fileName) + "; #" +
                   std::string(run_share::kLinkKey) + text);
    return text;
}
