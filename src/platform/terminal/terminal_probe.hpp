// What the front end learns about the terminal before the screen is touched: its size, whether it
// can place its cursor at all, how many colours it has, whether the user asked for none, whether
// the locale can show Unicode, and the terminal's own strings for drawing, for taking the screen
// and for putting it back as the user had it. From these comes the display the emulated PC
// reports.
#pragma once

#include <string>

#include "platform/emulated_pc.hpp"
#include "platform/terminal/cell_style.hpp"
#include "platform/terminal/terminal_strings.hpp"

namespace fenmoor {

struct Terminal_facts {
    int width = 80;
    int height = 25;
    bool addressable = true;  // the terminal is known and can move its cursor anywhere
    int colours = 0;          // 0 for none
    bool no_colour = false;   // NO_COLOR is set and not empty
    bool unicode = true;      // the locale's character set is UTF-8
    Terminal_strings strings;
    std::string enter_text;  // the alternate screen, the cursor hidden, pastes marked
    std::string leave_text;  // pastes unmarked, plain attributes, the cursor shown, back
    // Button presses reported in the extended form, and not reported again; empty for a
    // terminal not known to report them.
    std::string pointer_on;
    std::string pointer_off;
};

// The display a terminal stands for: colour (equipment bits 2, mode 3) when it has colours and
// the user did not ask for none, monochrome (bits 3, mode 7) otherwise. A window of any size is an
// 80-column display; one too small for the picture is told so by the front end while it lasts.
Display_adapter adapter_for(const Terminal_facts& facts);

// How cells are drawn on that display.
Cell_palette palette_for(const Terminal_facts& facts);

// A terminal string without its padding marks ("$<5>"), ready for a plain write.
std::string without_padding(const std::string& text);

// Looks at the terminal on standard output and at the environment; draws nothing.
Terminal_facts probe_terminal();

}  // namespace fenmoor
