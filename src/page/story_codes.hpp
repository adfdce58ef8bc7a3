// The byte codes of a page stream in the story file. The decoder and the story compiler's
// encoder both take their tables from here, so the two cannot drift apart.
#pragma once

#include <array>
#include <cstdint>

namespace fenmoor {

// The story file is smaller than this, so that it fits the one far block the reader loads it
// into and every page stream starts at a 16-bit offset.
inline constexpr std::uint16_t story_file_limit = 65280;

inline constexpr std::uint8_t run_code = 0x04;       // then n: n + 1 blanks
inline constexpr std::uint8_t newline_code = 0x0A;   // blanks to the end of the row, by its rules
inline constexpr std::uint8_t fill_code = 0xFE;      // blanks to the end of the page
inline constexpr std::uint8_t end_sign_byte = 0xF0;  // first on a page: the end of a branch
inline constexpr int longest_run = 255;              // n = 254; n = 255 is taken as 256 blanks

inline constexpr std::uint8_t first_space_letter_code = 0xA6;
inline constexpr std::uint8_t last_space_letter_code = 0xDF;
inline constexpr std::uint8_t space_letter_offset = 0x65;  // code - offset = the character

// The 24 letter pairs, in the order the digraph codes index them.
inline constexpr char digraph_table[49] = "thtitetoheinisioeresenreraonouoratanaralntngstle";

// Digraph codes 0xE0-0xEF and 0xF1-0xF8: the index of each code's pair in digraph_table.
inline constexpr std::array<std::int8_t, 25> digraph_of_code = {
    0,  4,  5,  8,  11, 13, 1,  9, 16, 17, 18, 14, 2, 20, 15, 3,  // 0xE0-0xEF
    -1,                                                           // 0xF0 is a literal
    6,  22, 10, 23, 12, 21, 19, 7};                               // 0xF1-0xF8

// The index of the pair that `code` stands for, or -1 when it is no digraph code.
constexpr int digraph_index(std::uint8_t code) {
    if (code < 0xE0 || code > 0xF8) {
        return -1;
    }
    return digraph_of_code[code - 0xE0];
}

constexpr bool is_space_letter_code(std::uint8_t code) {
    return code >= first_space_letter_code && code <= last_space_letter_code;
}

// The bytes that a page shows as themselves: every byte that is not a code.
constexpr bool is_literal(std::uint8_t byte) {
    return byte != run_code && byte != newline_code && byte != fill_code &&
           !is_space_letter_code(byte) && digraph_index(byte) < 0;
}

}  // namespace fenmoor
