/*
 * Cuts a text at newlines, drops each line's comment and splits the rest at blanks into views of
 * the caller's text, which must outlive the result.
 */
#include "engine/base/word_lines.h"

namespace eng {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// In the other mode a hash counts at the line start or after a blank, so "C#5 #x" keeps "C#5 ".
std::string_view withoutComment(std::string_view raw, Comments comments) {
    for (size_t hash = raw.find('#'); hash != std::string_view::npos;
         hash = raw.find('#', hash + 1))
        if (comments == Comments::FromAnyHash || hash == 0 || isSpace(raw[hash - 1]))
            return raw.substr(0, hash);
    return raw;
}

}  // namespace

std::vector<WordLine> splitWordLines(std::string_view text, Comments comments) {
    std::vector<WordLine> lines;
    int number = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = withoutComment(text.substr(pos, end - pos), comments);
        pos = end + 1;
        WordLine line;
        // Counted before lines without words are dropped, so the numbers still match the file.
        line.number = ++number;
        size_t i = 0;
        while (i < raw.size()) {
            while (i < raw.size() && isSpace(raw[i])) ++i;
            size_t start = i;
            while (i < raw.size() && !isSpace(raw[i])) ++i;
            if (i > start) line.words.push_back(raw.substr(start, i - start));
        }
        if (!line.words.empty()) lines.push_back(std::move(line));
        if (end == text.size()) break;
    }
    return lines;
}

}  // namespace eng
