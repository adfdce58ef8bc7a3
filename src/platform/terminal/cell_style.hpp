// How a PC attribute byte looks on the terminal: which of the terminal's colours, and which of
// its bold, underline, reverse and blink, for a colour display on a terminal of 16 or of 8
// colours, and for a monochrome display. Pure; the front end turns the result into drawing calls.
#pragma once

#include <cstdint>

namespace fenmoor {

enum class Cell_palette {
    sixteen_colours,  // bright foregrounds as the terminal's colours 8 to 15
    eight_colours,    // bright foregrounds as bold
    monochrome,       // the monochrome adapter's attribute rules, in the terminal's own colours
};

// Small, for the screen writer keeps one for each cell it has sent.
struct Cell_style {
    std::int8_t foreground = -1;  // terminal colour 0 to 15, or -1 for the terminal's own
    std::int8_t background = -1;  // terminal colour 0 to 7, or -1 for the terminal's own
    bool bold : 1 = false;
    bool underline : 1 = false;
    bool reverse : 1 = false;
    bool blink : 1 = false;
    bool invisible : 1 = false;  // nothing of the character shows: draw a blank

    friend bool operator==(const Cell_style&, const Cell_style&) = default;
};

// The terminal colour (0 to 7) showing the PC colour `pc_colour` (0 to 7): the PC counts blue,
// green, red in its bits, the terminal red, green, blue.
int terminal_colour(int pc_colour);

Cell_style cell_style(std::uint8_t attribute, Cell_palette palette);

}  // namespace fenmoor
