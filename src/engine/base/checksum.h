// The checksum the game's own files end with (the save, the kept best runs): CRC-32 as zip and
// PNG have it, written as eight lower-case hex digits. It catches a file cut short or edited by
// hand; it is no protection against someone who means to forge one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

uint32_t crc32(std::string_view bytes);

// "0a1b2c3d".
std::string checksumHex(uint32_t crc);

// The value of eight lower-case hex digits; nullopt for anything else.
std::optional<uint32_t> parseChecksumHex(std::string_view digits);

}  // namespace eng
