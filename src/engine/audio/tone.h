// One synthesised tone: an oscillator with a pitch glide, vibrato, an attack-decay-sustain-release
// envelope and an optional sweeping low-pass. Sound effects are layers of tones; music is a
// tone per note. Both describe tones with the same directives, read here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/definition_text.h"
#include "engine/audio/low_pass.h"

namespace eng::audio {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct ToneShape {
    Wave wave = Wave::Square;
    float duty = 0.5f;  // share of a square's cycle spent high
    float volume = 0.5f;
    float attack = 0.005f;   // seconds from silence to full
    float decay = 0.0f;      // seconds from full down to the sustain level
    float sustain = 1.0f;    // level held until the tone is let go
    float release = 0.02f;   // seconds from letting go to silence
    float vibratoRate = 0;   // Hz
    float vibratoDepth = 0;  // fraction of the pitch
    float lowPassFrom = 0;   // Hz at the start of the tone; 0: no filter
    float lowPassTo = 0;     // Hz at its end (exponential sweep)
};

// How the pitch moves: from -> to over `seconds`, then stays at `to`.
struct PitchGlide {
    float from = 440, to = 440;
    float seconds = 0;
    bool exponential = false;  // even steps in musical pitch instead of in Hz
};

// Adds one tone into `out` (mono, mixer rate) from frame `start`: held for `gateSeconds`, then
// released over shape.release. With `wrap`, what runs past the end continues at the start (a
// tune's last notes ring into its loop); without, it is cut at the end. `seed` fixes the noise.
void addTone(const ToneShape& shape, const PitchGlide& pitch, double gateSeconds, size_t start,
             std::vector<float>& out, bool wrap, uint32_t seed);

// The same tone written a part at a time: a tune made over several frames stops in the middle of
// a long note and goes on later with the oscillator, envelope and filter where they were. Any
// split adds exactly the samples addTone adds.
class ToneWriter {
  public:
    ToneWriter(const ToneShape& shape, const PitchGlide& pitch, double gateSeconds, size_t start,
               bool wrap, uint32_t seed);
    // Adds at most `maxFrames` more frames of the tone into `out` (which keeps its size between
    // calls); returns how many it wrote.
    size_t write(std::vector<float>& out, size_t maxFrames);
    bool done() const { return done_; }

  private:
    ToneShape shape_;
    PitchGlide pitch_;
    double gateSeconds_;
    size_t start_;
    bool wrap_;
    size_t frames_;
    size_t next_ = 0;
    bool done_ = false;
    float gateLevel_;
    LowPassState filter_;
    LowPassCoefficients coefficients_;
    double hz_;
    double phase_ = 0;
    uint32_t noiseState_;
    float held_ = 0;
};

enum class ToneDirective { NotMine, Applied, Failed };

// Applies a line such as "wave saw", "vibrato 6 0.02" or "lowpass 4000 -> 500" to `shape`.
// NotMine: the line is about something else; Failed: `problem` says what is wrong.
ToneDirective applyToneDirective(const DefinitionLine& line, ToneShape& shape,
                                 std::string& problem);

}  // namespace eng::audio
