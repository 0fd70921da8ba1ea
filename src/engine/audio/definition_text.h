// Reading the sound definitions a designer writes by hand (".sfx" effects, ".music" tunes): one
// directive a line, words separated by spaces, a word starting with `#` starts a comment (inside
// a word `#` is a sharp: "C#5"). Helpers here read the words and phrase the problems, so every
// mistake names its line and the word at fault.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/word_lines.h"

namespace eng::audio {

using DefinitionLine = WordLine;

// The lines that say something, comments and blank lines left out.
std::vector<DefinitionLine> splitDefinition(std::string_view text);

std::optional<float> parseNumber(std::string_view word);
// A note name such as "A4" (440 Hz), "C#5" or "Eb3", octaves 0 to 10.
std::optional<float> parseNoteName(std::string_view word);

// Reads words[index] of `line` as a number in lo..hi into `out`. On failure sets `problem` to a
// message naming the directive and the word ("length: 'abc' is not a number").
bool readNumber(const DefinitionLine& line, size_t index, float lo, float hi, float& out,
                std::string& problem);
// A pitch written in Hz or as a note name.
bool readPitch(const DefinitionLine& line, size_t index, float& outHz, std::string& problem);
// False (with `problem` naming the first extra word) when the line has more than `count` words.
bool noWordsAfter(const DefinitionLine& line, size_t count, std::string& problem);

// A number as a designer would write it: "0.05", "20", not "0.050000".
std::string formatNumber(float value);

// "file:line: message", the form every sound content problem is reported in.
std::string at(const std::string& fileName, int line, const std::string& message);

}  // namespace eng::audio
