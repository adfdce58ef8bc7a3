// What the front end learns about the terminal before the screen is touched: its size, how many
// colours it has, whether the user asked for none, whether the locale can show Unicode, and the
// terminal's own strings for clearing it and for putting it back as the user had it. From these
// comes the display the emulated PC reports.
#pragma once

#include <string>

#include "platform/emulated_pc.hpp"
#include "platform/terminal/cell_style.hpp"

namespace fenmoor {

struct Terminal_facts {
    int width = 80;
    int height = 25;
    int colours = 0;         // 0 for none
    bool no_colour = false;  // NO_COLOR is set and not empty
    bool unicode = true;     // the locale's character set is UTF-8
    std::string clear_text;  // clears the terminal; "" when it is not known
    std::string leave_text;  // plain attributes, the cursor shown, the alternate screen left
    std::string enter_text;  // the alternate screen, the keypad's own codes, the cursor hidden
};

// The display a terminal stands for: colour (equipment bits 2, mode 3) when it has colours and
// the user did not ask for none, monochrome (bits 3, mode 7) otherwise, and the 40-column one
// (bits 1) when it is narrower than 80 columns, so that the reader's own refusal runs.
Display_adapter adapter_for(const Terminal_facts& facts);

// How cells are drawn on that display.
Cell_palette palette_for(const Terminal_facts& facts);

// A terminal string without its padding marks ("$<5>"), ready for a plain write.
std::string without_padding(const std::string& text);

// Looks at the terminal on standard output and at the environment; draws nothing.
Terminal_facts probe_terminal();

}  // namespace fenmoor
