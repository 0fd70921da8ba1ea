// Rendering and describing tones; see tone.h. Square and saw waves are band-limited with a
// polynomial step correction so that high notes stay clean instead of whistling with aliases.
#include "engine/audio/tone.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/clip.h"
#include "engine/audio/low_pass.h"

namespace eng::audio {
namespace {

// Renders tones sample by sample and reads the text directives that shape them. ToneWriter carries
// the work: for each frame it takes a pitch and an envelope level, asks an Oscillator for the next
// sample, filters it if wanted and adds the result to what the buffer already holds. Everything
// that must survive between two write calls (phase, noise, filter, current pitch) lives in the
// writer, so a tone can be interrupted at any frame. addTone is the same writer run in one go.
constexpr double kTwoPi = 6.283185307179586;
// Pitch (glide, vibrato) and a sweeping filter are worked out anew this often: every 0.7 ms is
// smooth to the ear and spares a power and a sine per sample.
constexpr int kControlFrames = 32;

// Smooths the jump of a square or saw over the sample where it happens.
double stepCorrection(double t, double dt) {
    // Just after the jump the correction climbs from -1 to 0 within one sample step, and just
    // before it rises from 0 to 1. A square going from -1 to 1 therefore passes through 0 at the
    // jump: -1 + 1 before, 1 - 1 after. With dt = 0 neither branch is taken, so nothing divides by
    // zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A small fixed generator: the same definition always sounds the same.
struct NoiseSource {
    uint32_t state;
    float next() {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly and map to -1 up to just below 1. The state is meant
        // to wrap at 32 bits.
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

struct Oscillator {
    Wave wave;
    double duty;
    double phase = 0;  // 0..1 through the current cycle
    NoiseSource noise;
    float held = 0;  // the noise value until the next cycle starts

    float sample(double dt) {
        // At most half a cycle per sample, the highest pitch the rate can carry; it also keeps the
        // two windows of stepCorrection from overlapping.
        dt = std::min(dt, 0.5);
        double t = phase;
        float value = 0;
        switch (wave) {
            case Wave::Sine:
                value = std::sin(static_cast<float>(kTwoPi * t));
                break;
            case Wave::Triangle:
                value = static_cast<float>(t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t);
                break;
            case Wave::Saw:
                // Subtracted because the saw drops at the cycle's start, where a square rises.
                value = static_cast<float>(2.0 * t - 1.0 - stepCorrection(t, dt));
                break;
            case Wave::Square: {
                // Centred: a pulse narrower than half its cycle would otherwise sit below zero
                // (a quarter duty spends three quarters low), and that offset is DC, not sound.
                double v = (t < duty ? 1.0 : -1.0) - (2.0 * duty - 1.0);
                v += stepCorrection(t, dt);
                // Shifted so that the drop falls on 0, where stepCorrection expects its jump: with
                // a duty of 0.25, t = 0.25 gives 1.0 and wraps to 0, while t = 0.24 gives 0.99,
                // just before it.
                double fall = t + 1.0 - duty;  // where in the cycle the drop to low is
                v -= stepCorrection(fall >= 1.0 ? fall - 1.0 : fall, dt);
                value = static_cast<float>(v);
                break;
            }
            case Wave::Noise:
                value = held;
                break;
        }
        phase += dt;
        if (phase >= 1.0) {
            phase -= std::floor(phase);
            held = noise.next();  // noise takes a new value each cycle: its pitch is that rate
        }
        return value;
    }
};

float pitchAt(const PitchGlide& glide, double t) {
    // Also keeps a glide without duration away from the division below.
    if (glide.seconds <= 0 || t >= glide.seconds) return glide.to;
    double u = t / glide.seconds;
    if (glide.exponential) {
        // Equal ratios in equal times: halfway from 440 to 880 this gives about 622 Hz, where the
        // linear glide gives 660.
        return static_cast<float>(glide.from * std::pow(glide.to / glide.from, u));
    }
    return static_cast<float>(glide.from + (glide.to - glide.from) * u);
}

float envelopeWhileHeld(const ToneShape& s, double t) {
    // An attack or decay of 0 fails its comparison and is skipped, so neither divides by zero.
    // With attack 0.01, decay 0.2 and sustain 0.3, t = 0.11 is halfway down the decay: 1 - 0.7 *
    // 0.5 = 0.65.
    if (t < s.attack) return static_cast<float>(t / s.attack);
    t -= s.attack;
    if (t < s.decay) return static_cast<float>(1.0 - (1.0 - s.sustain) * (t / s.decay));
    return s.sustain;
}

bool isNamed(const DefinitionLine& line, const char* name) {
    return line.words[0] == name;
}

bool readWave(const DefinitionLine& line, Wave& out, std::string& problem) {
    static constexpr struct {
        const char* name;
        Wave wave;
    } kWaves[] = {{"sine", Wave::Sine},
                  {"square", Wave::Square},
                  {"triangle", Wave::Triangle},
                  {"saw", Wave::Saw},
                  {"noise", Wave::Noise}};
    if (line.words.size() < 2) {
        problem = "wave: needs one of sine, square, triangle, saw, noise";
        return false;
    }
    for (const auto& w : kWaves) {
        if (line.words[1] == w.name) {
            out = w.wave;
            return noWordsAfter(line, 2, problem);
        }
    }
    problem = "wave: unknown wave '" + std::string(line.words[1]) +
              "' (sine, square, triangle, saw or noise)";
    return false;
}

// "lowpass 3000", "lowpass 3000 -> 400", or "lowpass off" (a layer copied from a filtered one).
bool readLowPass(const DefinitionLine& line, ToneShape& shape, std::string& problem) {
    if (line.words.size() > 1 && line.words[1] == "off") {
        // 0 is the mark for no filter. Numeric cutoffs start at 10, so they cannot be mistaken for
        // it, and the sweep's ratio never divides by zero.
        shape.lowPassFrom = shape.lowPassTo = 0;
        return noWordsAfter(line, 2, problem);
    }
    float from = 0, to = 0;
    if (!readNumber(line, 1, 10, 24000, from, problem)) return false;
    // A single cutoff is a sweep to itself, which stays constant.
    to = from;
    if (line.words.size() > 2) {
        if (line.words[2] != "->") {
            problem = "lowpass: unexpected '" + std::string(line.words[2]) + "' (write A -> B)";
            return false;
        }
        if (!readNumber(line, 3, 10, 24000, to, problem)) return false;
        if (!noWordsAfter(line, 4, problem)) return false;
    }
    shape.lowPassFrom = from;
    shape.lowPassTo = to;
    return true;
}

}  // namespace

void addTone(const ToneShape& shape, const PitchGlide& pitch, double gateSeconds, size_t start,
             std::vector<float>& out, bool wrap, uint32_t seed) {
    ToneWriter writer(shape, pitch, gateSeconds, start, wrap, seed);
    writer.write(out, SIZE_MAX);
}

// Fixes the tone's total frames, release included, and the level the envelope has reached when the
// gate closes. A note let go during its attack thus fades from where it got to, not from full. The
// first noise value is drawn here, so noise sounds from frame 0 instead of waiting for a cycle to
// end.
ToneWriter::ToneWriter(const ToneShape& shape, const PitchGlide& pitch, double gateSeconds,
                       size_t start, bool wrap, uint32_t seed)
    : shape_(shape),
      pitch_(pitch),
      gateSeconds_(gateSeconds),
      start_(start),
      wrap_(wrap),
      frames_(static_cast<size_t>(std::llround((gateSeconds + shape.release) * kMixerRate))),
      gateLevel_(envelopeWhileHeld(shape, gateSeconds)),
      hz_(pitch.from) {
    NoiseSource noise{seed * 2654435761u + 12345u};
    held_ = noise.next();
    noiseState_ = noise.state;
}

size_t ToneWriter::write(std::vector<float>& out, size_t maxFrames) {
    if (done_) return 0;
    // Ends the tone, since wrapping into an empty buffer would take a remainder by zero.
    if (out.empty()) {
        done_ = true;
        return 0;
    }
    const double rate = kMixerRate;
    const bool filtered = shape_.lowPassFrom > 0;
    // Works on a local oscillator rebuilt from the saved state; its phase, noise state and held
    // value must be stored back after the loop, or the next part would start with a click.
    Oscillator osc{shape_.wave, shape_.duty, phase_, NoiseSource{noiseState_}, held_};
    const size_t first = next_;
    // Compares what is left instead of adding first, because next_ + maxFrames could overflow when
    // addTone passes SIZE_MAX.
    const size_t end = frames_ - next_ > maxFrames ? next_ + maxFrames : frames_;
    size_t i = next_;
    for (; i < end; ++i) {
        size_t index = start_ + i;
        if (index >= out.size()) {
            if (!wrap_) {
                // Everything later would also lie past the end, so the tone counts as done.
                i = frames_;
                break;
            }
            index %= out.size();
        }
        double t = static_cast<double>(i) / rate;
        // Counted from the tone's start, not from this call, so the updates fall on the same
        // frames however the tone is split. A call starting between two updates uses the stored
        // hz_ and coefficients_.
        if (i % kControlFrames == 0) {
            hz_ = pitchAt(pitch_, t);
            if (shape_.vibratoDepth > 0) {
                // A depth of 0.02 at 440 Hz swings between about 431 and 449 Hz.
                hz_ *= 1.0 + shape_.vibratoDepth * std::sin(kTwoPi * shape_.vibratoRate * t);
            }
            if (filtered) {
                double u = static_cast<double>(i) / static_cast<double>(frames_);
                // The sweep spans the whole tone with its release, by equal ratios: 4000 to 500
                // passes about 1414 Hz at the middle.
                coefficients_ = LowPassCoefficients::forCutoff(static_cast<float>(
                    shape_.lowPassFrom * std::pow(shape_.lowPassTo / shape_.lowPassFrom, u)));
            }
        }
        float level = envelopeWhileHeld(shape_, t);
        if (t >= gateSeconds_) {
            // Falls in a straight line from 1 at the gate to 0 at the release's end, so the level
            // joins the held part without a step. A release of 0 gives silence at once.
            double left = shape_.release > 0 ? 1.0 - (t - gateSeconds_) / shape_.release : 0.0;
            level = gateLevel_ * static_cast<float>(std::max(0.0, left));
        }
        float value = osc.sample(hz_ / rate) * level * shape_.volume;
        // The filter remembers earlier samples, so it must see every frame once and in order.
        if (filtered) value = filter_.process(value, coefficients_);
        out[index] += value;
    }
    const size_t written = std::min(i, frames_) - first;
    next_ = i;
    done_ = next_ >= frames_;
    phase_ = osc.phase;
    noiseState_ = osc.noise.state;
    held_ = osc.held;
    return written;
}

ToneDirective applyToneDirective(const DefinitionLine& line, ToneShape& shape,
                                 std::string& problem) {
    auto single = [&](float lo, float hi, float& field) {
        return readNumber(line, 1, lo, hi, field, problem) && noWordsAfter(line, 2, problem);
    };
    bool ok = true;
    if (isNamed(line, "wave")) {
        ok = readWave(line, shape.wave, problem);
    } else if (isNamed(line, "duty")) {
        ok = single(0.01f, 0.99f, shape.duty);
    } else if (isNamed(line, "volume")) {
        ok = single(0, 1, shape.volume);
    } else if (isNamed(line, "attack")) {
        ok = single(0, 10, shape.attack);
    } else if (isNamed(line, "decay")) {
        ok = single(0, 10, shape.decay);
    } else if (isNamed(line, "sustain")) {
        ok = single(0, 1, shape.sustain);
    } else if (isNamed(line, "release")) {
        ok = single(0, 10, shape.release);
    } else if (isNamed(line, "vibrato")) {
        ok = readNumber(line, 1, 0, 50, shape.vibratoRate, problem) &&
             readNumber(line, 2, 0, 1, shape.vibratoDepth, problem) &&
             noWordsAfter(line, 3, problem);
    } else if (isNamed(line, "lowpass")) {
        ok = readLowPass(line, shape, problem);
    } else {
        // Neither `shape` nor `problem` has been touched here, so the caller can go on to try the
        // line against its own directives.
        return ToneDirective::NotMine;
    }
    return ok ? ToneDirective::Applied : ToneDirective::Failed;
}

}  // namespace eng::audio
