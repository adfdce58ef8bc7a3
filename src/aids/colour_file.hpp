// The colour file "reed.cfg": exactly 3 bytes, the normal text, normal door and selected door
// attributes in that order, no header. Start-up reads it; the quit sequence saves it on request.
#pragma once

#include <array>
#include <cstdint>

#include "state/reader.hpp"

namespace fenmoor {

inline constexpr char colour_file_name[] = "reed.cfg";

// True when text in this attribute can be seen: its foreground differs from its background
// (the blink bit aside).
constexpr bool is_readable(std::uint8_t attr) {
    return (attr & 0x0F) != ((attr >> 4) & 0x07);
}

// True when all three colours of a colour file keep the text readable.
constexpr bool are_readable(const std::array<std::uint8_t, 3>& colours) {
    return is_readable(colours[0]) && is_readable(colours[1]) && is_readable(colours[2]);
}

// Copies the low bytes of text_attr, door_attr and selected_attr into colour_bytes and writes
// them as the whole file, telling any failure to open, write or close. True when it was saved.
bool save_colour_file(Reader& reader);

}  // namespace fenmoor
