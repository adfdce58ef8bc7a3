/*
 * Converts a PC attribute byte to terminal colours and flags: bits 0 to 2 are the foreground, 3
 * bright, 4 to 6 the background, 7 blink. cell_style hands the monochrome palette to
 * monochrome_style, which leaves both colours at -1, and maps the others through terminal_colour.
 */
#include "platform/terminal/cell_style.hpp"

namespace fenmoor {
namespace {

constexpr std::uint8_t bright_bit = 0x08;
constexpr std::uint8_t blink_bit = 0x80;

Cell_style monochrome_style(std::uint8_t attribute) {
    int foreground = attribute & 0x07;
    int background = (attribute >> 4) & 0x07;
    Cell_style style;
    style.bold = (attribute & bright_bit) != 0;
    style.blink = (attribute & blink_bit) != 0;
    if (foreground == 0 && background == 0) {
        // Black on black, bright or blinking or not: the adapter shows nothing.
        return Cell_style{.invisible = true};
    }
    // 0x70 becomes reverse and 0x01 underline; 0x09 is underlined and bold, as the bright bit was
    // already taken.
    if (foreground == 0 && background == 7) {
        style.reverse = true;
    } else if (foreground == 1 && background == 0) {
        style.underline = true;
    }
    return style;
}

}  // namespace

int terminal_colour(int pc_colour) {
    // Swaps bits 0 and 2: PC blue, 1, becomes 4, and 6 becomes 3. The mask keeps the index inside
    // the table.
    constexpr int table[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return table[pc_colour & 7];
}

Cell_style cell_style(std::uint8_t attribute, Cell_palette palette) {
    if (palette == Cell_palette::monochrome) {
        return monochrome_style(attribute);
    }
    Cell_style style;
    style.foreground = static_cast<std::int8_t>(terminal_colour(attribute & 0x07));
    style.background = static_cast<std::int8_t>(terminal_colour((attribute >> 4) & 0x07));
    style.blink = (attribute & blink_bit) != 0;
    if ((attribute & bright_bit) != 0) {
        // Attribute 0x1E has foreground 6, mapped to 3: it ends as colour 11 here, or as 3 with
        // bold on eight colours.
        if (palette == Cell_palette::sixteen_colours) {
            style.foreground = static_cast<std::int8_t>(style.foreground + 8);
        } else {
            style.bold = true;
        }
    }
    return style;
}

}  // namespace fenmoor
