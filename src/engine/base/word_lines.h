// Hand-written text files read a line at a time: each line's number and its words, split at
// spaces and tabs, with comments and blank lines left out. Sound definitions and pointer
// scripts are both read this way.
#pragma once

#include <string_view>
#include <vector>

namespace eng {

struct WordLine {
    int number = 0;                       // 1-based line in the file
    std::vector<std::string_view> words;  // never empty; views into the text
};

enum class Comments {
    FromAnyHash,     // "#" anywhere starts a comment
    FromHashedWord,  // only a word starting with "#" does: in "C#5" it is a sharp
};

std::vector<WordLine> splitWordLines(std::string_view text, Comments comments);

}  // namespace eng
