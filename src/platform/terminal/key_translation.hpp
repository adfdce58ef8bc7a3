// What the PC keyboard would have given for a key the terminal reports: one byte for an ordinary
// key, or the prefix byte 0xE0 (0x00 for the function keys) and the scan code for an extended
// one. A pure table, reached only by the terminal front end.
#pragma once

#include <array>
#include <cstdint>

namespace fenmoor {

struct Pc_key_bytes {
    std::array<std::uint8_t, 2> bytes{};
    int count = 0;  // 0: the key has no PC meaning and is dropped

    friend bool operator==(const Pc_key_bytes&, const Pc_key_bytes&) = default;
};

// A key code the terminal library reports for a special key (arrows, Home, F1 and so on).
Pc_key_bytes translate_key_code(int key_code);

// A character typed: control bytes and printable ASCII pass as they are, Backspace (0x7F or 0x08)
// becomes 0x08, a line end becomes Enter (0x0D), and a character outside ASCII becomes its code
// page 437 byte when it has one.
Pc_key_bytes translate_character(char32_t character);

}  // namespace fenmoor
