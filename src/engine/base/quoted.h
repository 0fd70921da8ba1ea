// A word of a content or script file quoted for an error message: 'word'.
#pragma once

#include <string>
#include <string_view>

namespace eng {

inline std::string quoted(std::string_view word) {
    std::string out(1, '\'');
    out.append(word);
    out += '\'';
    return out;
}

}  // namespace eng
