// Reading and rendering ".sfx" sound definitions; the directives are listed in synth.h.
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/dc_blocker.h"
#include "engine/audio/definition_text.h"
#include "engine/audio/tone.h"

namespace eng::audio {
namespace {

// Turns the text of a sound definition into a finished mono clip. Lines are applied in order to a
// growing list of layers plus a few settings for the whole sound, and the first bad line ends the
// parse before anything is rendered. Each layer then becomes one tone added into a shared buffer,
// which goes through loop blending, gain and DC removal in that order. Directives describing the
// tone itself are left to applyToneDirective; the rest are handled here.
constexpr size_t kMaxLayers = 4;

struct Layer {
    ToneShape shape;
    PitchGlide pitch;
    float length = 0.25f;
    float delay = 0;
};

struct SynthSound {
    // Starts with one default layer, so lines before any "layer" have a target and layers.back()
    // is valid from the start.
    std::vector<Layer> layers{Layer{}};
    float loopBlend = 0;  // seconds; 0: a one-shot sound
    float gainDb = 0;     // the whole sound's level
    // Kept because the blend can only be checked against the length after rendering, when the line
    // itself is long past.
    int loopLine = 0;
};

// "freq 440", "freq A4 -> A5", "freq 440 -> 880 exp".
bool readFreq(const DefinitionLine& line, PitchGlide& pitch, std::string& problem) {
    float from = 0;
    if (!readPitch(line, 1, from, problem)) return false;
    // The glide's seconds stay 0 here, since a later "length" line may still change the layer;
    // render fills them in.
    PitchGlide glide{from, from, 0, false};
    if (line.words.size() > 2) {
        if (line.words[2] != "->") {
            problem = "freq: unexpected '" + std::string(line.words[2]) + "' (write A -> B)";
            return false;
        }
        if (!readPitch(line, 3, glide.to, problem)) return false;
        if (line.words.size() > 4) {
            if (line.words[4] == "exp") {
                glide.exponential = true;
            } else if (line.words[4] != "linear") {
                problem =
                    "freq: unknown glide '" + std::string(line.words[4]) + "' (exp or linear)";
                return false;
            }
            if (!noWordsAfter(line, 5, problem)) return false;
        }
    }
    // Assigned only once the whole line has been accepted, so a faulty line leaves the layer's
    // pitch as it was.
    pitch = glide;
    return true;
}

// Applies one line; false with `problem` set when it is wrong.
bool applyLine(const DefinitionLine& line, SynthSound& sound, std::string& problem) {
    Layer& layer = sound.layers.back();
    switch (applyToneDirective(line, layer.shape, problem)) {
        case ToneDirective::Applied:
            return true;
        case ToneDirective::Failed:
            return false;
        case ToneDirective::NotMine:
            break;
    }
    std::string_view directive = line.words[0];
    if (directive == "length") {
        return readNumber(line, 1, 0.001f, 10, layer.length, problem) &&
               noWordsAfter(line, 2, problem);
    }
    if (directive == "delay") {
        return readNumber(line, 1, 0, 10, layer.delay, problem) && noWordsAfter(line, 2, problem);
    }
    if (directive == "freq") return readFreq(line, layer.pitch, problem);
    if (directive == "layer") {
        if (!noWordsAfter(line, 1, problem)) return false;
        if (sound.layers.size() == kMaxLayers) {
            problem = "layer: at most " + std::to_string(kMaxLayers) + " layers";
            return false;
        }
        // The copy takes everything set so far, delay and pitch included, so a layer after "delay
        // 0.1" also starts late unless it says otherwise.
        Layer copy = layer;  // copied first: push_back may move the layer it refers to
        sound.layers.push_back(copy);
        return true;
    }
    if (directive == "gain") {
        return readNumber(line, 1, -40, 20, sound.gainDb, problem) &&
               noWordsAfter(line, 2, problem);
    }
    if (directive == "loop") {
        sound.loopLine = line.number;
        return readNumber(line, 1, 0.001f, 1, sound.loopBlend, problem) &&
               noWordsAfter(line, 2, problem);
    }
    problem = "unknown directive '" + std::string(directive) + "'";
    return false;
}

std::vector<float> render(const SynthSound& sound) {
    double seconds = 0;
    // The sound lasts until its latest layer ends: a length of 0.25 with a delay of 0.1 needs 0.35
    // s, even if another layer runs for 0.3 s from the start.
    for (const Layer& l : sound.layers) seconds = std::max(seconds, double(l.delay) + l.length);
    std::vector<float> samples(static_cast<size_t>(std::llround(seconds * kMixerRate)), 0.0f);
    uint32_t seed = 1;
    for (const Layer& l : sound.layers) {
        PitchGlide pitch = l.pitch;
        // Without this the glide would have no duration and pitchAt would answer with the end
        // pitch from the first frame.
        pitch.seconds = l.length;
        // The release is the end of the layer's length, not added after it.
        double gate = std::max(0.0, double(l.length) - l.shape.release);
        ToneShape shape = l.shape;
        // Gate and release together make up exactly the layer's length: 0.25 s with a release of
        // 0.05 is held for 0.2 s. A release longer than the layer is shortened to fit, with a gate
        // of 0.
        shape.release = static_cast<float>(l.length - gate);
        size_t start = static_cast<size_t>(std::llround(double(l.delay) * kMixerRate));
        // Each layer gets its own seed, so two noise layers do not run through identical values,
        // yet every render of the definition is the same.
        addTone(shape, pitch, gate, start, samples, false, seed++);
    }
    return samples;
}

// Folds the last `blend` seconds over the start with an equal-power crossfade, so playing the
// clip on repeat runs on through the seam without a jump.
void blendLoop(std::vector<float>& samples, float blend) {
    size_t n = static_cast<size_t>(std::llround(double(blend) * kMixerRate));
    // The caller ensures that n is at most half the samples. More than that would let the loop
    // read tail samples it has already overwritten, and n above the size would wrap this
    // subtraction.
    size_t keep = samples.size() - n;
    for (size_t i = 0; i < n; ++i) {
        // The angle runs from just above 0 to just below a quarter turn. With 1000 samples and n =
        // 100, new sample 0 is almost purely old sample 900, which naturally follows old 899, now
        // the last one.
        double w = (static_cast<double>(i) + 0.5) / static_cast<double>(n) * 1.5707963267948966;
        samples[i] = static_cast<float>(samples[i] * std::sin(w) + samples[keep + i] * std::cos(w));
    }
    samples.resize(keep);
}

}  // namespace

std::shared_ptr<const Clip> parseSynth(std::string_view text, const std::string& fileName,
                                       std::string& error) {
    std::vector<DefinitionLine> lines = splitDefinition(text);
    if (lines.empty()) {
        error = fileName + ": the sound definition says nothing";
        return nullptr;
    }
    SynthSound sound;
    for (const DefinitionLine& line : lines) {
        std::string problem;
        if (!applyLine(line, sound, problem)) {
            error = at(fileName, line.number, problem);
            return nullptr;
        }
    }
    std::vector<float> samples = render(sound);
    if (sound.loopBlend > 0) {
        size_t blendFrames =
            static_cast<size_t>(std::llround(double(sound.loopBlend) * kMixerRate));
        if (2 * blendFrames > samples.size()) {
            error = at(fileName, sound.loopLine,
                       "loop: blending " + formatNumber(sound.loopBlend) +
                           " s needs a sound at least twice as long");
            return nullptr;
        }
        blendLoop(samples, sound.loopBlend);
    }
    if (sound.gainDb != 0) {
        // Decibels to an amplitude factor: -6 gives about 0.5, 20 gives 10.
        const float gain = std::pow(10.0f, sound.gainDb / 20.0f);
        for (float& x : samples) x *= gain;
    }
    // A "loop" line accepts no blend below 0.001, so a positive blend is a reliable sign that the
    // clip repeats.
    blockDc(samples, sound.loopBlend > 0);
    return std::make_shared<const Clip>(1, std::move(samples));
}

}  // namespace eng::audio
