#include "page/story_checksum.hpp"

#include <array>

namespace fenmoor {
namespace {

constexpr std::uint32_t reflected_polynomial = 0xEDB88320u;

// Eight tables: tables[k][b] is the remainder of byte b followed by k zero bytes, so that eight
// bytes at a time are taken with eight look-ups and no dependence between them. The checksum is
// the same CRC-32 as a byte at a time gives.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

// Worked out at the first checksum rather than by the compiler: as data the eight tables would be
// 8 KB of the web edition's transfer that no compression shrinks.
Tables make_tables() {
    Tables tables{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t value = byte;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1u) != 0 ? (value >> 1) ^ reflected_polynomial : value >> 1;
        }
        tables[0][byte] = value;
    }
    for (std::size_t k = 1; k < tables.size(); ++k) {
        for (std::size_t byte = 0; byte < 256; ++byte) {
            std::uint32_t previous = tables[k - 1][byte];
            tables[k][byte] = (previous >> 8) ^ tables[0][previous & 0xFFu];
        }
    }
    return tables;
}

std::uint32_t little_endian_word(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

std::uint32_t story_checksum(std::span<const std::uint8_t> bytes) {
    static const Tables tables = make_tables();
    std::uint32_t crc = 0xFFFFFFFFu;
    const std::uint8_t* at = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 8; left -= 8, at += 8) {
        std::uint32_t low = little_endian_word(at) ^ crc;
        std::uint32_t high = little_endian_word(at + 4);
        crc = tables[7][low & 0xFFu] ^ tables[6][(low >> 8) & 0xFFu] ^
              tables[5][(low >> 16) & 0xFFu] ^ tables[4][low >> 24] ^ tables[3][high & 0xFFu] ^
              tables[2][(high >> 8) & 0xFFu] ^ tables[1][(high >> 16) & 0xFFu] ^
              tables[0][high >> 24];
    }
    for (; left > 0; --left, ++at) {
        crc = tables[0][(crc ^ *at) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace fenmoor
