// Float text conversions that ignore the locale: std::from_chars and std::to_chars where the
// standard library has them for float, and strtof / the shortest "%.*g" that reads back the same
// where it does not (the web build's libc++). Recorded input replays to the same positions
// either way.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace eng {

#if defined(__EMSCRIPTEN__)
inline std::from_chars_result floatFromChars(const char* first, const char* last, float& v) {
    std::string s(first, last);  // strtof needs the end of the text
    char* end = nullptr;
    float parsed = std::strtof(s.c_str(), &end);
    if (end == s.c_str()) return {first, std::errc::invalid_argument};
    v = parsed;
    return {first + (end - s.c_str()), std::errc()};
}

inline std::to_chars_result floatToChars(char* first, char* last, float v) {
    for (int precision = 1; precision <= 9; ++precision) {
        int n = std::snprintf(first, static_cast<size_t>(last - first), "%.*g", precision, v);
        if (n < 0 || n >= last - first) return {last, std::errc::value_too_large};
        if (std::strtof(first, nullptr) == v) return {first + n, std::errc()};
    }
    return {last, std::errc::value_too_large};  // 9 digits always read back: not reached
}
#else
inline std::from_chars_result floatFromChars(const char* first, const char* last, float& v) {
    return std::from_chars(first, last, v);
}

inline std::to_chars_result floatToChars(char* first, char* last, float v) {
    return std::to_chars(first, last, v);
}
#endif

}  // namespace eng
