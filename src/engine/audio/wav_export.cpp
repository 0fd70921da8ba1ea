/*
 * Serialises a clip as a 44-byte header followed by its samples, and separately measures its peak.
 * Sizes come from the sample count, so the header is written in one pass. Multi-byte fields go out
 * low byte first, whatever the host's order.
 */
#include "engine/audio/wav_export.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace eng::audio {

namespace {
void put16(std::ofstream& out, uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void put32(std::ofstream& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}
}  // namespace

bool writeWav(const std::string& path, const Clip& clip, std::string& error) {
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    const uint16_t channels = static_cast<uint16_t>(clip.channels());
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples().size() * 2);
    out.write("RIFF", 4);
    // Counts the bytes after this field: 36 of remaining header plus the samples, so 100 data
    // bytes give 136.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, channels);
    put32(out, kMixerRate);
    put32(out, kMixerRate * channels * 2);
    put16(out, static_cast<uint16_t>(channels * 2));
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (float s : clip.samples()) {
        float c = s < -1 ? -1 : (s > 1 ? 1 : s);
        // Scaling by 32767 keeps both ends in range: -1 gives -32767, and 0.5 gives 16384 because
        // lround rounds halves away from zero.
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
    }
    if (!out) {
        error = path + ": write failed";
        return false;
    }
    return true;
}

float peakDbfs(const Clip& clip) {
    float peak = 0;
    for (float s : clip.samples()) peak = std::max(peak, std::fabs(s));
    // A peak of 0.5 gives about -6 dB; a silent or empty clip gives minus infinity.
    return peak > 0 ? 20.0f * std::log10(peak) : -INFINITY;
}

}  // namespace eng::audio
