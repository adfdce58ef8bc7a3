// The bytes the PC's keyboard read gives: a plain key as its character, an extended key as a
// prefix byte and then the key's scan code.
#pragma once

#include <cstdint>

namespace fenmoor {

inline constexpr std::uint8_t backspace_key = 0x08;
inline constexpr std::uint8_t enter_key = 0x0D;
inline constexpr std::uint8_t escape_key = 0x1B;
inline constexpr std::uint8_t space_key = 0x20;

inline constexpr std::uint8_t function_key_prefix = 0x00;  // F1-F10 and the like
inline constexpr std::uint8_t grey_key_prefix = 0xE0;      // the cursor and paging keys

constexpr bool is_extended_prefix(std::uint8_t byte) {
    return byte == function_key_prefix || byte == grey_key_prefix;
}

// Scan codes, as they follow a prefix byte.
inline constexpr std::uint8_t back_tab_scan = 0x0F;
inline constexpr std::uint8_t f1_scan = 0x3B;  // F2-F10 follow in order
inline constexpr std::uint8_t home_scan = 0x47;
inline constexpr std::uint8_t up_scan = 0x48;
inline constexpr std::uint8_t page_up_scan = 0x49;
inline constexpr std::uint8_t left_scan = 0x4B;
inline constexpr std::uint8_t right_scan = 0x4D;
inline constexpr std::uint8_t end_scan = 0x4F;
inline constexpr std::uint8_t down_scan = 0x50;
inline constexpr std::uint8_t page_down_scan = 0x51;
inline constexpr std::uint8_t insert_scan = 0x52;
inline constexpr std::uint8_t delete_scan = 0x53;

// The scan code of a letter's key, as Alt with that letter gives it after the prefix 0x00; 0 for
// anything but a letter.
constexpr std::uint8_t letter_scan_code(char letter) {
    // The keys' places on the keyboard, A to Z.
    constexpr std::uint8_t codes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                        0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                        0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    if (letter >= 'a' && letter <= 'z') {
        return codes[letter - 'a'];
    }
    if (letter >= 'A' && letter <= 'Z') {
        return codes[letter - 'A'];
    }
    return 0;
}

// Letter commands are taken in either case.
constexpr std::uint8_t upper_case(std::uint8_t key) {
    return key >= 'a' && key <= 'z' ? static_cast<std::uint8_t>(key - 'a' + 'A') : key;
}

}  // namespace fenmoor
