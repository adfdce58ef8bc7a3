// The statuses the terminal front end ends with on its own account, before the reader runs. The
// reader's own endings keep theirs; a terminal that cannot be used ends as a display that cannot
// show the reader does, and 1 keeps its usual meaning of a failure outside the reader.
#pragma once

#include "seam/exit_status.hpp"

namespace fenmoor {

// Standard input or output is not a terminal, or the terminal is of a type unknown here or
// cannot place its cursor (TERM=dumb, a hardcopy terminal): the screen was never touched.
inline constexpr int unusable_terminal_status = exit_display;
// --help, --version or plain reading could not write its text.
inline constexpr int unwritable_output_status = 1;
// An option the reader does not know (an argument that begins with "--").
inline constexpr int unknown_option_status = 2;

}  // namespace fenmoor
