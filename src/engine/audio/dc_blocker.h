// Taking the DC offset off a sound: a first-order high-pass at about 20 Hz, below anything the
// game plays, so a lopsided wave, a noise burst that happens to sit above zero or a pile of them
// cannot push the speaker off centre. The master output runs through one; made sounds are
// cleaned by blockDc once, when they are made.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/audio/clip.h"

namespace eng::audio {

// The filter, one channel.
struct DcBlocker {
    float pole;
    float lastIn = 0, lastOut = 0;

    explicit DcBlocker(float cutoffHz = 20) : pole(1 - 6.2831853f * cutoffHz / kMixerRate) {}

    float process(float in) {
        lastOut = in - lastIn + pole * lastOut;
        lastIn = in;
        return lastOut;
    }
};

// Runs `samples` (mono) through a DC blocker at 10 Hz: low enough to leave a square's shape
// alone, high enough to centre a short burst of noise. A sound that loops is taken round
// twice, the first time only to settle the filter on its end, so that its seam stays clean.
inline void blockDc(std::vector<float>& samples, bool loops) {
    DcBlocker blocker(10);
    if (loops)
        for (float s : samples) blocker.process(s);
    for (float& s : samples) s = blocker.process(s);
}

}  // namespace eng::audio
