// Reading a recording of the mix; see mix_analysis.h.
#include "engine/audio/mix_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/audio/mixer.h"
#include "engine/base/file_read.h"

namespace eng::audio {

double musicLoudness(std::shared_ptr<const Clip> tune, float cutoffHz) {
    if (!tune) return kSilentLufs;
    // Read before the move into play below, which leaves tune null.
    const size_t frames = tune->frames();
    Mixer mixer;
    mixer.setMusicLowPass(cutoffHz);
    mixer.play(std::move(tune), Group::Music);
    LoudnessMeter meter(2);
    constexpr int kBlock = 4800;
    std::vector<float> block(2 * kBlock);
    // Renders whole blocks, so the last may run past the tune: 10000 frames take three blocks,
    // 14400 frames.
    for (size_t done = 0; done < frames; done += kBlock) {
        mixer.render(block.data(), kBlock);
        meter.add(block.data(), kBlock);
    }
    return meter.result().integratedLufs;
}

MixFigures analyseMix(const float* stereo, size_t frames, double stepThreshold) {
    MixFigures m;
    m.seconds = double(frames) / kMixerRate;
    LoudnessMeter meter(2);
    meter.add(stereo, frames);
    m.loudness = meter.result();

    constexpr double kSilence = 0.001;                 // -60 dBFS
    constexpr size_t kQuietFrames = kMixerRate / 500;  // 2 ms
    constexpr size_t kEpisodeGap = kMixerRate / 20;    // 50 ms
    constexpr size_t kOnsetsListed = 12;
    // Counted per channel, so a sound entering on one side is noticed while the other is busy.
    // Both start at 0, so the recording itself must supply 96 quiet frames before a step can
    // count.
    size_t quietRun[2] = {0, 0};
    size_t lastOver = 0;
    bool anyOver = false;
    float loudest = 0;
    for (size_t i = 0; i < frames; ++i) {
        for (size_t c = 0; c < 2; ++c) {
            const float s = stereo[2 * i + c];
            const float a = std::fabs(s);
            if (a > Mixer::kKnee) {
                ++m.samplesOverKnee;
                // The gap is measured from the latest loud sample of either channel, not from the
                // episode's start. Loud samples at frames 0, 2000 and 4000 make one episode; the
                // next at 6401 opens a second, being 2401 frames on. anyOver is needed because
                // lastOver's initial 0 would otherwise pass for a loud sample at frame 0.
                if (!anyOver || i - lastOver > kEpisodeGap) ++m.kneeEpisodes;
                anyOver = true;
                lastOver = i;
                if (a > loudest) {
                    loudest = a;
                    m.worstKneeSeconds = double(i) / kMixerRate;
                }
            }
            const float before = i ? stereo[2 * (i - 1) + c] : 0.0f;
            const double step = std::fabs(double(s) - before);
            // quietRun still describes the samples before this one, since it is updated only at
            // the end of the loop body. Updating it earlier would let the step itself break the
            // silence it is tested against.
            if (quietRun[c] >= kQuietFrames && step >= stepThreshold) {
                ++m.onsetSteps;
                m.largestOnsetStep = std::max(m.largestOnsetStep, step);
                // Left and right stepping on the same frame add two to onsetSteps but one time
                // here, so the list can be shorter than the count even before it is full.
                if (m.onsetSeconds.size() < kOnsetsListed &&
                    (m.onsetSeconds.empty() ||
                     double(i) / kMixerRate - m.onsetSeconds.back() > 0.001))
                    m.onsetSeconds.push_back(double(i) / kMixerRate);
            }
            quietRun[c] = a < kSilence ? quietRun[c] + 1 : 0;
        }
    }
    return m;
}

bool readRawStereo(const std::string& path, std::vector<float>& samples, std::string& error) {
    FileRead file = readFile(path, FileKind::Recording, Links::Followed);
    if (!file.ok()) {
        error = path + ": cannot read the recording: " + file.why;
        return false;
    }
    // Keeps whole stereo frames of 8 bytes: a file of 1003 bytes gives 125 frames, 250 floats, and
    // the last 3 bytes are dropped. The floats are taken in the machine's own byte order.
    samples.resize(file.bytes.size() / (2 * sizeof(float)) * 2);
    std::memcpy(samples.data(), file.bytes.data(), samples.size() * sizeof(float));
    return true;
}

std::string describeMix(const MixFigures& m, double stepThreshold) {
    char line[400];
    std::string out;
    std::snprintf(line, sizeof line,
                  "%.1f s: integrated %.1f LUFS, max momentary %.1f LUFS, peak %.2f dBFS, "
                  "DC %+.4f\n",
                  m.seconds, m.loudness.integratedLufs, m.loudness.maxMomentaryLufs,
                  m.loudness.peakDbfs, m.loudness.dc);
    out += line;
    std::snprintf(line, sizeof line, "over the knee (%.2f): %zu samples in %zu episodes%s",
                  double(Mixer::kKnee), m.samplesOverKnee, m.kneeEpisodes,
                  m.worstKneeSeconds >= 0 ? ", worst at " : "");
    out += line;
    // The initial -1 marks a mix that never went over the knee; a worst moment at 0 seconds is
    // still printed.
    if (m.worstKneeSeconds >= 0) {
        std::snprintf(line, sizeof line, "%.2f s", m.worstKneeSeconds);
        out += line;
    }
    std::snprintf(line, sizeof line, "\nonset steps >= %.3f after silence: %zu", stepThreshold,
                  m.onsetSteps);
    out += line;
    if (m.onsetSteps) {
        std::snprintf(line, sizeof line, " (largest %.3f; at", m.largestOnsetStep);
        out += line;
        for (double t : m.onsetSeconds) {
            std::snprintf(line, sizeof line, " %.2f", t);
            out += line;
        }
        out += m.onsetSteps > m.onsetSeconds.size() ? " ...)" : ")";
    }
    out += "\n";
    return out;
}

}  // namespace eng::audio
