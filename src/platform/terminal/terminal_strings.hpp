// The terminal's own strings for drawing, as its terminfo entry gives them, ready to write (the
// padding marks taken out). The probe fills them in; the screen writer uses nothing else.
#pragma once

#include <array>
#include <string>

#include "platform/terminal/parameter_string.hpp"

namespace fenmoor {

struct Terminal_strings {
    std::string reset;  // plain attributes in the terminal's own colours (sgr0)
    std::string bold;
    std::string underline;
    std::string reverse;
    std::string blink;
    std::array<std::string, 16> foreground;  // "" beyond the terminal's colours
    std::array<std::string, 8> background;
    std::string clear_all;               // also puts the cursor top left
    std::string clear_to_end_of_line;    // "" when the terminal has none
    std::string clear_to_end_of_window;  // from the cursor on, rows below too; "" for none
    std::string line_start;
    std::string line_feed;      // one row down, in the same column or the first
    std::string alternate_on;   // the line-drawing set (smacs), "" for none
    std::string alternate_off;  // rmacs
    // The terminal's character for each line-drawing letter of the alternate set ('q' a
    // horizontal line), 0 where it has none.
    std::array<char, 128> alternate_glyphs{};
    // The cursor to a row and column of the window, both from 0.
    Parameter_string move_to;
    // The cursor that many columns to the right (the second number unused); "" when the
    // terminal cannot.
    Parameter_string move_right;
    bool back_colour_erase = false;  // clearing fills with the background colour in force
    bool auto_margins = true;        // writing the last column moves the cursor on
    bool late_wrap = true;           // ... only when the next character comes
};

}  // namespace fenmoor
