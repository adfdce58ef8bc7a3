// The PC's code page 437: the glyph of every character byte, as Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fenmoor {

// The Unicode character showing the glyph of `byte`. The control bytes have glyphs of their own
// (0x01 is a smiling face, 0x0D a note); 0x00 shows as a blank.
char32_t cp437_to_unicode(std::uint8_t byte);

// The byte whose glyph is `character`, if code page 437 has one. A blank is 0x20, never 0x00.
std::optional<std::uint8_t> unicode_to_cp437(char32_t character);

// Code page 437 text as UTF-8, each byte as its glyph.
std::string cp437_to_utf8(std::string_view bytes);

}  // namespace fenmoor
