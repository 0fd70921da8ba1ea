/*
 * Converts a scalar's text to a bool, whole number or double, giving nullopt unless the whole text
 * fits, and defines the special members of ContentValue.
 */
#include "engine/content/value.h"

#include <charconv>
#include <cstdlib>

namespace eng {

ContentValue::ContentValue() = default;
ContentValue::ContentValue(const ContentValue&) = default;
ContentValue::ContentValue(ContentValue&&) noexcept = default;
ContentValue& ContentValue::operator=(const ContentValue&) = default;
ContentValue& ContentValue::operator=(ContentValue&&) noexcept = default;
ContentValue::~ContentValue() = default;

std::optional<bool> ContentValue::asBool() const {
    if (!isScalar()) return std::nullopt;
    // Spellings match exactly, so "TRUE" or "Yes" gives nullopt.
    if (scalar == "true" || scalar == "True" || scalar == "yes" || scalar == "on" || scalar == "1")
        return true;
    if (scalar == "false" || scalar == "False" || scalar == "no" || scalar == "off" ||
        scalar == "0")
        return false;
    return std::nullopt;
}

std::optional<long long> ContentValue::asInt() const {
    if (!isScalar() || scalar.empty()) return std::nullopt;
    long long v = 0;
    const char* b = scalar.data();
    const char* e = b + scalar.size();
    // from_chars accepts a minus but not a plus, so "+12" is read from the 1.
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, v);
    // An overflow sets ec, and leftover text leaves p short of e, so "1.5" and "12px" are refused.
    if (ec != std::errc() || p != e) return std::nullopt;
    return v;
}

std::optional<double> ContentValue::asNumber() const {
    if (!isScalar() || scalar.empty()) return std::nullopt;
    const char* b = scalar.c_str();
    char* end = nullptr;
    double v = std::strtod(b, &end);
    if (end != b + scalar.size()) return std::nullopt;
    return v;
}

}  // namespace eng
