// Splits: at each checkpoint, the time against the ghost being raced, the k-th checkpoint the
// ball reached against the k-th the ghost reached (a stage's checkpoints lie along its course).
// Frames count from the moment play opened, so a split is exact to the frame.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct Split {
    int ownFrame = 0;               // play frame the ball reached the checkpoint in
    std::optional<int> ghostFrame;  // the ghost's, when it reached as many checkpoints
    // Seconds behind the ghost (ahead: below 0); nullopt without the ghost's.
    std::optional<float> seconds() const;
};

// The splits of the checkpoints reached so far.
std::vector<Split> SplitsAgainst(const std::vector<int>& ownFrames,
                                 const std::vector<int>& ghostFrames);

// "−0.42" ahead of the ghost, "+1.30" behind it, "±0.00" level; "--" without the ghost's.
std::string SplitText(const Split& split);
// Whether a split is ahead of the ghost (shown green) rather than behind it (red).
bool SplitAhead(const Split& split);

// The result's table: a line a checkpoint, "1  0:12.40  −0.42".
std::string SplitTable(const std::vector<Split>& splits);
