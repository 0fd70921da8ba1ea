// The best run of each stage, kept beside the save: read back for the ghost and for watching,
// written when a clear beats it. A run recorded on other stage content would not replay the same,
// so such a file is set aside (with one log line) rather than used.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/run_file.h"
#include "engine/base/file_read.h"

namespace eng {
class Store;
class ContentLibrary;
}  // namespace eng

// A hash of the stage's content: its layout's file, where its course is. 0 when it cannot be
// read. (The game scene around it holds the interface, which a run does not depend on.)
uint64_t StageContentHash(const eng::ContentLibrary& content, int stage);

// Whether a run recorded with content hash `hash` plays the same on this build's Stage `stage`:
// its hash is the stage's, or it was kept while the stage was read from its YAML layout (the
// hash of that layout's text) and the map the stage is read from now holds the same objects and
// fields as that layout, as tools/stage-to-tiled makes it.
bool RecordedOnThisStage(const eng::ContentLibrary& content, int stage, uint64_t hash);

// A file's whole bytes, read as a file of its kind (eng::readFile); nullopt when the path is
// empty or there is no file, and nullopt with a log line when it cannot be read or is refused.
std::optional<std::string> ReadWholeFile(const std::string& path, eng::FileKind kind);

// Parses a run's text and checks it against the stage content it would play on. nullopt with
// one log line naming `where` when it is broken or was made on other content.
std::optional<RunFile> CheckedRun(const std::string& text, const std::string& where,
                                  const eng::ContentLibrary& content);

// The stage's kept best run as a file: nullopt when there is none, or when it was set aside
// (broken, tampered with, or recorded on other content of the stage), each with one log line.
std::optional<RunFile> ReadBestRun(eng::Store& store, const eng::ContentLibrary& content,
                                   int stage);
// The same, and the run must be the save's best: a run whose time is not the saved best time
// (whole seconds) claims a record the save does not have and is set aside as well.
std::optional<RunFile> LoadBestRun(eng::Store& store, const eng::ContentLibrary& content,
                                   int stage);

// Renames a file beside the save to name.`why`-N; says where it went, for a log line ("set
// aside as ...", or "left where it is" when it could not be moved or the game saves nothing).
std::string SetAside(eng::Store& store, const std::string& name, std::string_view why);

// A clear's time as the save keeps it, and the key it is kept under.
int WholeSeconds(float time);
std::string BestTimeKey(int stage);

// Whether a clear of `time` seconds beats what is kept: any clear beats no kept run when it is
// no slower than the saved best time (whole seconds), and beats a kept run when it is faster.
bool BeatsBestRun(const std::optional<RunFile>& kept, int savedBestSeconds, float time);

// Writes the run as the stage's best (durably, like the save).
bool KeepBestRun(eng::Store& store, const RunFile& run);
