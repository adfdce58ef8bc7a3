#include "page/story_checksum.hpp"

#include <array>

namespace fenmoor {
namespace {

constexpr std::uint32_t reflected_polynomial = 0xEDB88320u;

// tables[0] is the usual table of one byte; tables[k] carries a byte k places further on, so
// that four bytes are taken at a time (start-up checks every byte of the story file each run).
constexpr std::array<std::array<std::uint32_t, 256>, 4> make_tables() {
    std::array<std::array<std::uint32_t, 256>, 4> tables{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t value = byte;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1u) != 0 ? (value >> 1) ^ reflected_polynomial : value >> 1;
        }
        tables[0][byte] = value;
    }
    for (std::size_t k = 1; k < tables.size(); ++k) {
        for (std::uint32_t byte = 0; byte < 256; ++byte) {
            const std::uint32_t before = tables[k - 1][byte];
            tables[k][byte] = tables[0][before & 0xFFu] ^ (before >> 8);
        }
    }
    return tables;
}

constexpr auto tables = make_tables();

}  // namespace

std::uint32_t story_checksum(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    std::size_t at = 0;
    for (; at + 4 <= bytes.size(); at += 4) {
        crc ^= static_cast<std::uint32_t>(bytes[at]) |
               static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
               static_cast<std::uint32_t>(bytes[at + 3]) << 24;
        crc = tables[3][crc & 0xFFu] ^ tables[2][(crc >> 8) & 0xFFu] ^
              tables[1][(crc >> 16) & 0xFFu] ^ tables[0][crc >> 24];
    }
    for (; at < bytes.size(); ++at) {
        crc = tables[0][(crc ^ bytes[at]) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace fenmoor
