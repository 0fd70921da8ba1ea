/*
 * Computes a CRC-32 one byte at a time through a 256-entry table, and turns the value into
 * fixed-width hex and back without loss.
 */
#include "engine/base/checksum.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace eng {
namespace {

// The reflected polynomial 0xEDB88320, table built at compile time.
constexpr std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = makeCrcTable();

}  // namespace

uint32_t crc32(std::string_view bytes) {
    // Starting from all ones makes leading zero bytes count; empty input gives 0.
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string checksumHex(uint32_t crc) {
    // Eight digits and the terminating zero.
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", crc);
    return buf;
}

std::optional<uint32_t> parseChecksumHex(std::string_view digits) {
    if (digits.size() != 8) return std::nullopt;
    for (char c : digits)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    uint32_t crc = 0;
    // Eight digits already checked as hex always fit 32 bits, so the result of from_chars needs no
    // test.
    std::from_chars(digits.data(), digits.data() + digits.size(), crc, 16);
    return crc;
}

}  // namespace eng
