// Unicode characters as UTF-8, for every program that writes text for people.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace fenmoor {

// Appends `character` (a Unicode scalar value) to `text` in UTF-8. Inline and in one append: the
// screen writer sends whole pictures of glyphs through it.
inline void append_utf8(std::string& text, char32_t character) {
    std::array<char, 4> bytes{};
    std::size_t count = 0;
    const auto byte = [&](char32_t bits) { bytes[count++] = static_cast<char>(bits); };
    if (character < 0x80) {
        byte(character);
    } else if (character < 0x800) {
        byte(0xC0 | (character >> 6));
        byte(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        byte(0xE0 | (character >> 12));
        byte(0x80 | ((character >> 6) & 0x3F));
        byte(0x80 | (character & 0x3F));
    } else {
        byte(0xF0 | (character >> 18));
        byte(0x80 | ((character >> 12) & 0x3F));
        byte(0x80 | ((character >> 6) & 0x3F));
        byte(0x80 | (character & 0x3F));
    }
    text.append(bytes.data(), count);
}

}  // namespace fenmoor
