// The fuzzing entry points: each takes arbitrary bytes as one input file of its kind and runs it
// through the engine's own reader (and what the game does next with what was read). They never
// fail on bad input; a crash, a sanitizer report or a broken round trip is the finding. The
// libFuzzer targets in fuzz/ call them, and the test suite replays tests/fuzz_regressions/
// through them, so a crash once found stays fixed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// A scene file: parsed, then built (and loaded into a world) over a small fixed catalogue.
int fuzzContent(const uint8_t* data, size_t size);
// A stage map of the level editor (.tmj): parsed, then built and loaded over the same catalogue.
int fuzzTiledMap(const uint8_t* data, size_t size);
// The save file, prefs.txt, opened by the store from a scratch folder.
int fuzzStore(const uint8_t* data, size_t size);
// A pointer input script.
int fuzzInputScript(const uint8_t* data, size_t size);
// A sound definition, read both as a synthesised effect (.sfx) and as a tune (.music).
int fuzzSound(const uint8_t* data, size_t size);
// A kept run (best-run-stageN.txt, a demo), as it is and with a checksum line that matches.
int fuzzRunFile(const uint8_t* data, size_t size);
// A run shared as link text (#race=...): as it is, as packed bytes with a matching CRC, and,
// when the bytes are a kept run, that run shared and read back.
int fuzzRunShare(const uint8_t* data, size_t size);
// A save carried from another machine, taken in place of a save that has a kept best run.
int fuzzImport(const uint8_t* data, size_t size);

// A language's text table (content/text/en.yaml), read as a content folder opens.
int fuzzTextTable(const uint8_t* data, size_t size);
// The mixers file (content/mixers.yaml), read as a content folder opens.
int fuzzMixers(const uint8_t* data, size_t size);

// The entry point of a target by its folder name under tests/fuzz_regressions/ ("content",
// "store", "input_script", "sound", "run_file", "run_share", "import", "text_table", "mixers");
// null for an unknown name.
using Entry = int (*)(const uint8_t*, size_t);
Entry entryNamed(const std::string& target);

}  // namespace fuzzing
