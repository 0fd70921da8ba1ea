// A stage's run as a file: the pointer events that played it, in the input-script format (so the
// file also works as an input script), the ball's place in every frame from the moment play
// opened, and a header saying which game and which stage content made it and what it scored.
// A best run is kept in the save folder; the title's demos are shipped as such files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/input/input_script.h"

struct RunFile {
    std::string version;       // the game that recorded it
    int stage = 0;             // 1 to 5
    uint64_t contentHash = 0;  // of the stage's content when it was recorded (StageContentHash)
    uint64_t frames = 0;       // frames from the game scene's first frame to the goal
    // What the clear set: its time on the stage clock, coins, total score and rank code.
    float time = 0;
    int coins = 0, score = 0, rank = 0;
    std::vector<eng::PointerEvent> events;  // frames count from the game scene's first frame
    std::vector<eng::Vec2> positions;       // the ball, one a frame from the frame play opened
    // False for a run kept by an earlier version of the game, before runs carried a checksum.
    bool hadChecksum = true;

    // The whole file's text, its last line a checksum of the rest.
    std::string text() const;
    // A run's text (say a kept run with lines taken out) with its checksum line put after it.
    static std::string Signed(std::string text);
    // False with `error` = "name:line: message" when the text is not such a file: broken, a
    // header that does not fit the run (no time, or more than its frames allow), or a wrong
    // checksum line. A run without one (kept before runs were signed) reads, `hadChecksum`
    // false, when its header fits the run. `out` is then left as it was.
    static bool parse(std::string_view text, const std::string& name, RunFile& out,
                      std::string& error);
};

// The name of the stage's best run in the save folder: "best-run-stage1.txt" and so on.
std::string BestRunFileName(int stage);
