/*
 * Pairs checkpoint frames by index and turns the differences into signed text and a table.
 * Differences stay whole frames, at 60 to the second, until they are formatted.
 */
#include "core/splits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/run_check.h"

std::optional<float> Split::seconds() const {
    if (!ghostFrame) return std::nullopt;
    return static_cast<float>(ownFrame - *ghostFrame) / 60.0f;
}

std::vector<Split> SplitsAgainst(const std::vector<int>& ownFrames,
                                 const std::vector<int>& ghostFrames) {
    std::vector<Split> out;
    out.reserve(ownFrames.size());
    for (size_t i = 0; i < ownFrames.size(); ++i) {
        Split s;
        s.ownFrame = ownFrames[i];
        // Checkpoints past the ghost's last keep an empty ghostFrame; extra ghost frames are
        // ignored.
        if (i < ghostFrames.size()) s.ghostFrame = ghostFrames[i];
        out.push_back(s);
    }
    return out;
}

std::string SplitText(const Split& split) {
    if (!split.ghostFrame) return "--";
    const int frames = split.ownFrame - *split.ghostFrame;
    // Hundredths of the frames' difference, rounded half away from zero.
    const long hundredths = std::lround(std::abs(frames) * 100.0 / 60.0);
    char digits[32];
    // Own 700 against ghost 725 is -25 frames: 41.67 rounds to 42 hundredths, giving "0.42" behind
    // a minus sign. The padding keeps 3 frames as "0.05", not "0.5".
    std::snprintf(digits, sizeof digits, "%ld.%02ld", hundredths / 100, hundredths % 100);
    const char* sign = frames < 0 ? "\u2212" : frames > 0 ? "+" : "\u00b1";
    return sign + std::string(digits);
}

bool SplitAhead(const Split& split) {
    // A level split counts as ahead; one without a ghost frame does not.
    return split.ghostFrame && split.ownFrame <= *split.ghostFrame;
}

std::string SplitTable(const std::vector<Split>& splits) {
    std::string out;
    for (size_t i = 0; i < splits.size(); ++i) {
        if (i) out += '\n';
        out += std::to_string(i + 1) + "  " +
               ClockText(static_cast<float>(splits[i].ownFrame) / 60.0f, true) + "  " +
               SplitText(splits[i]);
    }
    return out;
}
