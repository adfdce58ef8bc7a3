// Whether the reader asks the terminal for its pointer's presses: yes, unless the command line
// has --no-pointer or FENMOOR_POINTER is 0, for a reader who selects text with the pointer.
#pragma once

#include <vector>

#include "platform/terminal/terminal_pc.hpp"

namespace fenmoor {

// Takes every --no-pointer out of `arguments` (the program's name first), so that the reader's
// own first argument may follow it. `environment_value` is FENMOOR_POINTER, or null when unset.
Pointer_use take_pointer_option(std::vector<char*>& arguments, const char* environment_value);

}  // namespace fenmoor
