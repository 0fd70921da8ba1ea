// Reading a recording of the mix; see mix_analysis.h.
#include "engine/audio/mix_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/audio/mixer.h"
#include "engine/audio/true_peak.h"
#include "engine/base/file_read.h"

namespace eng::audio {

namespace {
double loudnessThrough(std::shared_ptr<const Clip> tune, float musicHz, float waterHz) {
    if (!tune) return kSilentLufs;
    const size_t frames = tune->frames();
    Mixer mixer;
    mixer.setMusicLowPass(musicHz);
    mixer.setWaterLowPass(waterHz);
    mixer.play(std::move(tune), Group::Music);
    LoudnessMeter meter(2);
    constexpr int kBlock = 4800;
    std::vector<float> block(2 * kBlock);
    for (size_t done = 0; done < frames; done += kBlock) {
        mixer.render(block.data(), kBlock);
        meter.add(block.data(), kBlock);
    }
    return meter.result().integratedLufs;
}
}  // namespace

double musicLoudness(std::shared_ptr<const Clip> tune, float cutoffHz) {
    return loudnessThrough(std::move(tune), cutoffHz, Mixer::kOpenLowPassHz);
}

double musicLoudnessUnderWater(std::shared_ptr<const Clip> tune, float cutoffHz) {
    return loudnessThrough(std::move(tune), Mixer::kOpenLowPassHz, cutoffHz);
}

namespace {

constexpr size_t kTailFrames = kMixerRate / 100;  // 10 ms

// The loudest sample of either ear over the millisecond around `at`.
float levelAround(const float* stereo, size_t at) {
    float level = 0;
    for (size_t i = at - kMixerRate / 2000; i < at + kMixerRate / 2000; ++i)
        level = std::max({level, std::fabs(stereo[2 * i]), std::fabs(stereo[2 * i + 1])});
    return level;
}

// A sound fell silent at frame `end`. A fade of 10 ms or more is half way down or further 5 ms
// before the end (a linear one exactly half); a sound still at `threshold` 10 ms before and
// nearly as loud 5 ms before was cut off.
void countTail(const float* stereo, size_t end, double threshold, MixFigures& m) {
    constexpr size_t kListed = 12;
    const float before10 = levelAround(stereo, end - kTailFrames);
    if (before10 < threshold || levelAround(stereo, end - kTailFrames / 2) < 0.7f * before10)
        return;
    ++m.tailSteps;
    if (m.tailSeconds.size() < kListed) m.tailSeconds.push_back(double(end) / kMixerRate);
}

void measureWidth(const float* stereo, size_t frames, MixFigures& m) {
    TruePeakReader left, right;
    float peak = 0;
    double ll = 0, rr = 0, lr = 0;
    for (size_t i = 0; i < frames + TruePeakReader::kDelay; ++i) {
        const float l = i < frames ? stereo[2 * i] : 0.0f,
                    r = i < frames ? stereo[2 * i + 1] : 0.0f;
        peak = std::max({peak, left.push(l), right.push(r)});
        ll += double(l) * l;
        rr += double(r) * r;
        lr += double(l) * r;
    }
    m.truePeakDbtp = peak > 0 ? 20 * std::log10(peak) : -200;
    m.correlation = ll > 0 && rr > 0 ? lr / std::sqrt(ll * rr) : 1;
    // mid = (l + r) / 2 and side = (l - r) / 2, summed over the recording.
    const double mid = (ll + rr + 2 * lr) / 4, side = (ll + rr - 2 * lr) / 4;
    m.sideToMidDb = mid > 0 && side > 0 ? 10 * std::log10(side / mid) : -200;
}

}  // namespace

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
    size_t quietRun[2] = {0, 0};
    size_t quietBoth = kQuietFrames;  // frames both ears have been silent
    size_t lastOver = 0;
    bool anyOver = false;
    float loudest = 0;
    for (size_t i = 0; i < frames; ++i) {
        for (size_t c = 0; c < 2; ++c) {
            const float s = stereo[2 * i + c];
            const float a = std::fabs(s);
            if (a > Mixer::kKnee) {
                ++m.samplesOverKnee;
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
            if (quietRun[c] >= kQuietFrames && step >= stepThreshold) {
                ++m.onsetSteps;
                m.largestOnsetStep = std::max(m.largestOnsetStep, step);
                if (m.onsetSeconds.size() < kOnsetsListed &&
                    (m.onsetSeconds.empty() ||
                     double(i) / kMixerRate - m.onsetSeconds.back() > 0.001))
                    m.onsetSeconds.push_back(double(i) / kMixerRate);
            }
            quietRun[c] = a < kSilence ? quietRun[c] + 1 : 0;
        }
        const bool silent =
            std::fabs(stereo[2 * i]) < kSilence && std::fabs(stereo[2 * i + 1]) < kSilence;
        quietBoth = silent ? quietBoth + 1 : 0;
        // A sound has ended when 10 ms of silence follow it (a noise held near nothing for a
        // moment inside a sound is not its end).
        if (quietBoth == kTailFrames && i >= 2 * kTailFrames + kMixerRate / 1000)
            countTail(stereo, i + 1 - kTailFrames, stepThreshold, m);
    }
    measureWidth(stereo, frames, m);
    return m;
}

bool readRawStereo(const std::string& path, std::vector<float>& samples, std::string& error) {
    FileRead file = readFile(path, FileKind::Recording, Links::Followed);
    if (!file.ok()) {
        error = path + ": cannot read the recording: " + file.why;
        return false;
    }
    samples.resize(file.bytes.size() / (2 * sizeof(float)) * 2);
    std::memcpy(samples.data(), file.bytes.data(), samples.size() * sizeof(float));
    return true;
}

std::string describeMix(const MixFigures& m, double stepThreshold) {
    char line[400];
    std::string out;
    std::snprintf(line, sizeof line,
                  "%.1f s: integrated %.1f LUFS, max momentary %.1f LUFS, peak %.2f dBFS, "
                  "true peak %.2f dBTP, DC %+.4f\n",
                  m.seconds, m.loudness.integratedLufs, m.loudness.maxMomentaryLufs,
                  m.loudness.peakDbfs, m.truePeakDbtp, m.loudness.dc);
    out += line;
    std::snprintf(line, sizeof line, "correlation %.3f, side/mid %.1f dB\n", m.correlation,
                  m.sideToMidDb);
    out += line;
    std::snprintf(line, sizeof line, "over the knee (%.2f): %zu samples in %zu episodes%s",
                  double(Mixer::kKnee), m.samplesOverKnee, m.kneeEpisodes,
                  m.worstKneeSeconds >= 0 ? ", worst at " : "");
    out += line;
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
    std::snprintf(line, sizeof line, "\ntails from >= %.3f to silence in under 10 ms: %zu",
                  stepThreshold, m.tailSteps);
    out += line;
    if (m.tailSteps) {
        out += " (at";
        for (double t : m.tailSeconds) {
            std::snprintf(line, sizeof line, " %.2f", t);
            out += line;
        }
        out += m.tailSteps > m.tailSeconds.size() ? " ...)" : ")";
    }
    out += "\n";
    return out;
}

}  // namespace eng::audio
