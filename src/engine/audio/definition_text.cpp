// Word-level reading of sound definitions; see definition_text.h.
#include "engine/audio/definition_text.h"

#include <charconv>
#include <cmath>

#include "engine/base/float_chars.h"
#include "engine/base/quoted.h"

namespace eng::audio {

std::vector<DefinitionLine> splitDefinition(std::string_view text) {
    return splitWordLines(text, Comments::FromHashedWord);
}

std::optional<float> parseNumber(std::string_view word) {
    float value = 0;
    const char* first = word.data();
    const char* last = word.data() + word.size();
    if (first != last && *first == '+') ++first;
    auto [ptr, ec] = floatFromChars(first, last, value);
    // The whole word must be used up, so "12x" is refused. NaN has to be stopped here, since it
    // would pass both range comparisons in readNumber.
    if (ec != std::errc() || ptr != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<float> parseNoteName(std::string_view word) {
    // Semitones above C, because octave numbers change at C and not at A.
    static constexpr int kSemitoneOfLetter[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (word.size() < 2) return std::nullopt;
    char letter = word[0];
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kSemitoneOfLetter[letter - 'A'];
    size_t i = 1;
    if (word[i] == '#') {
        ++semitone;
        ++i;
    } else if (word[i] == 'b') {
        --semitone;
        ++i;
    }
    int octave = 0;
    auto [ptr, ec] = std::from_chars(word.data() + i, word.data() + word.size(), octave);
    if (i == word.size() || ec != std::errc() || ptr != word.data() + word.size()) {
        return std::nullopt;
    }
    // from_chars accepts a minus sign, so "A-1" gets this far and is refused here.
    if (octave < 0 || octave > 10) return std::nullopt;
    // "C#5" has semitone 1, giving 6 * 12 + 1 = 73, four semitones above A4 (69), or about 554.4
    // Hz. "Cb4" has semitone -1 and gives 59, the same as "B3".
    int midi = (octave + 1) * 12 + semitone;
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

bool readNumber(const DefinitionLine& line, size_t index, float lo, float hi, float& out,
                std::string& problem) {
    // Needs a line with at least one word; the first word names the directive in each message.
    std::string directive(line.words[0]);
    if (index >= line.words.size()) {
        problem = directive + ": needs a value after " + quoted(line.words.back());
        return false;
    }
    std::string_view word = line.words[index];
    std::optional<float> value = parseNumber(word);
    if (!value) {
        problem = directive + ": " + quoted(word) + " is not a number";
        return false;
    }
    if (*value < lo || *value > hi) {
        problem = directive + ": " + quoted(word) + " is out of range (" + formatNumber(lo) +
                  " to " + formatNumber(hi) + ")";
        return false;
    }
    // Written only on success, so a caller's earlier value survives a bad word.
    out = *value;
    return true;
}

bool readPitch(const DefinitionLine& line, size_t index, float& outHz, std::string& problem) {
    if (index < line.words.size()) {
        // A note name is tried first and skips the range test, which applies to a pitch written in
        // Hz.
        if (std::optional<float> note = parseNoteName(line.words[index])) {
            outHz = *note;
            return true;
        }
    }
    if (!readNumber(line, index, 1.0f, 24000.0f, outHz, problem)) {
        if (problem.ends_with("is not a number")) {
            // 15 is the length of "is not a number", so this must change together with the wording
            // in readNumber. Messages about a missing or out-of-range value pass through as they
            // are.
            problem.replace(problem.size() - 15, 15, "is neither a frequency nor a note name");
        }
        return false;
    }
    return true;
}

// `count` includes the directive itself, which makes words[count] the first extra one.
bool noWordsAfter(const DefinitionLine& line, size_t count, std::string& problem) {
    if (line.words.size() <= count) return true;
    problem = std::string(line.words[0]) + ": unexpected " + quoted(line.words[count]);
    return false;
}

std::string formatNumber(float value) {
    std::string s = std::to_string(value);
    // to_string writes six decimals: 0.05 comes as "0.050000" and is cut to "0.05". For 20 the cut
    // stops at the point, leaving "20.", which the next step trims without touching the zero of
    // 20.
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string at(const std::string& fileName, int line, const std::string& message) {
    return fileName + ":" + std::to_string(line) + ": " + message;
}

}  // namespace eng::audio
