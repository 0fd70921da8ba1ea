// Sound effects written as text (".sfx") and synthesised on load, so the game's effects are data
// a designer can tweak without an audio editor. One directive a line, `#` comments:
//
//   length 0.25        seconds of this layer
//   wave square        sine | square | triangle | saw | noise (noise: freq is how fast it changes)
//   duty 0.25          share of a square's cycle spent high (0.01..0.99, default 0.5)
//   freq 440 -> 880    Hz or note names (A4, C#5); "-> B" glides over the length, add "exp" for
//                      an even musical glide instead of a linear one in Hz
//   volume 0.5
//   attack 0.01        seconds up to full
//   decay 0.2          seconds down to the sustain level
//   sustain 0.3        level held until the release
//   release 0.05       the last seconds of the length, fading to silence
//   vibrato 6 0.02     rate in Hz, depth as a fraction of the pitch
//   lowpass 4000 -> 500  an optional filter, swept over the length ("lowpass off": none)
//   delay 0.1          the layer starts this late
//   layer              starts another layer (at most 4), mixed in; it begins as a copy of the
//                      layer before it, so it states only what differs
//   gain -4.5          the whole sound this many dB louder or softer (-40..20): its level in
//                      the game's mix, set once its layers sound right together
//   loop 0.05          the sound is meant to repeat: its last 0.05 s are blended into its start so
//                      the seam does not click (the clip gets that much shorter)
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/clip.h"

namespace eng::audio {

// Builds the mono clip a definition describes. On a mistake returns nullptr and sets `error` to
// "fileName:line: message" naming the word at fault; logs nothing (loadClip does).
std::shared_ptr<const Clip> parseSynth(std::string_view text, const std::string& fileName,
                                       std::string& error);

}  // namespace eng::audio
