// The game's music written as text (".music"): a small step sequencer whose instruments are the
// same tones as the sound effects. One directive a line, `#` comments:
//
//   tempo 140            beats per minute (30..300, default 120)
//   steps 4              steps per beat (1..16, default 4: a step is a sixteenth note)
//   gain -2              the whole tune this many dB louder or softer (-40..20): its level in
//                        the game's mix
//   instrument lead      the lines after it shape this instrument with the tone directives of
//   wave square            ".sfx" files: wave, duty, volume, attack, decay, sustain, release,
//   volume 0.2             vibrato, lowpass; and "slide S T": each note's pitch moves S
//                          semitones over T seconds (a falling kick drum, a rising blip)
//   pattern verse        the lines after it are rows: an instrument's name, then one word a step:
//   lead C5 E5 G5 -        a note name starts a note, "-" holds the one before, "." is silence,
//   bass C3 . G2 .         "|" only helps the eye. An instrument may take several rows in a
//                          pattern (they run on); one left out of a pattern is silent in it.
//   song intro verse verse   the order the patterns play in (default: the order they are written)
//
// The tune renders to one mono clip that loops cleanly: notes ringing past the end continue at
// its start.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/clip.h"

namespace eng::audio {

// Builds the clip of a tune. On a mistake returns nullptr and sets `error` to
// "fileName:line: message" naming the word at fault; logs nothing (loadClip does).
std::shared_ptr<const Clip> parseMusic(std::string_view text, const std::string& fileName,
                                       std::string& error);

// A tune read and checked, whose samples are made a part at a time: reading is quick and finds
// every mistake; making the samples is the slow part, which the sound system does away from the
// game's frame. However the work is split, the clip is the one parseMusic returns.
class TuneSynthesis {
  public:
    // nullptr with `error` set as parseMusic sets it.
    static std::unique_ptr<TuneSynthesis> read(std::string_view text, const std::string& fileName,
                                               std::string& error);
    ~TuneSynthesis();

    size_t frames() const;  // the length of the clip to be (mono)
    // Makes at most about `budget` more frames of notes (a note is split where the budget ends);
    // true once every note is in.
    bool makeSome(size_t budget);
    bool done() const;
    // The finished clip (call once, after makeSome returned true).
    std::shared_ptr<const Clip> take();

  private:
    struct State;
    explicit TuneSynthesis(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace eng::audio
