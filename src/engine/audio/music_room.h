// The room the music plays in: a short stereo echo that gives the mono tunes width. Two delay
// lines of different lengths feed each other through a gentle low-pass (a wall takes the edge
// off what it throws back), and each ear hears one of them under the dry music. The dry sound
// stays the same in both ears and the echoes only add to it, so a phone speaker that sums the
// two channels loses nothing.
#pragma once

#include <array>

namespace eng::audio {

struct MusicRoom {
    static constexpr int kLeftFrames = 1104;   // 23 ms
    static constexpr int kRightFrames = 1584;  // 33 ms
    static constexpr float kFeedback = 0.42f;  // how much of each echo comes round again
    static constexpr float kDamping = 0.45f;   // one-pole low-pass on the way round (0..1)
    static constexpr float kWet = 0.3f;        // the echoes' level under the dry music

    std::array<float, kLeftFrames> left{};
    std::array<float, kRightFrames> right{};
    int leftAt = 0, rightAt = 0;
    float leftDamped = 0, rightDamped = 0;

    // Takes the music of one frame; gives the echoes each ear hears of it.
    void process(float l, float r, float& wetL, float& wetR) {
        const float dry = 0.5f * (l + r);
        const float fromLeft = left[leftAt], fromRight = right[rightAt];
        leftDamped += kDamping * (fromLeft - leftDamped);
        rightDamped += kDamping * (fromRight - rightDamped);
        left[leftAt] = dry + kFeedback * rightDamped;
        right[rightAt] = dry + kFeedback * leftDamped;
        if (++leftAt == kLeftFrames) leftAt = 0;
        if (++rightAt == kRightFrames) rightAt = 0;
        wetL = kWet * fromLeft;
        wetR = kWet * fromRight;
    }
};

}  // namespace eng::audio
