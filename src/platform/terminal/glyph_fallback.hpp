// How a code page 437 glyph is shown where the locale cannot show it in Unicode: a character of
// the terminal's alternate (line-drawing) set where one is close, else a plain ASCII look-alike.
// Pure; the front end asks the terminal library for the alternate character itself.
#pragma once

#include <cstdint>

namespace fenmoor {

struct Fallback_glyph {
    // The terminal library's name for an alternate-set character (the letter of its ACS_ table:
    // 'q' a horizontal line, 'a' a checker board), or 0 for none.
    char alternate = 0;
    // What to show when there is no alternate character or the terminal lacks the set.
    char ascii = ' ';
};

Fallback_glyph fallback_glyph(std::uint8_t byte);

}  // namespace fenmoor
