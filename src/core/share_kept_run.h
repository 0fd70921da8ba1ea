// "Share" on a kept best run: the run's link text, written beside the save as
// run-stageN-TIME.txt for sending as a file, and said in the log with the link's fragment.
#pragma once

#include <optional>
#include <string>

namespace eng {
class ContentLibrary;
class Store;
}  // namespace eng

// The shared text of the stage's kept best run (nullopt, logged, when none is kept); its file is
// written beside the save, and `fileName` says which.
std::optional<std::string> ShareKeptRun(eng::Store& store, const eng::ContentLibrary& content,
                                        int stage, std::string& fileName);
