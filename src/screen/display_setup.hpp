// Choosing video memory and the default door colours from the display the machine has.
#pragma once

#include <cstdint>

#include "state/reader.hpp"

namespace fenmoor {

// Sets video_base, door_attr and selected_attr, switches to an 80-column text mode where the
// display needs one, and returns the mode to set back at exit (0 for none). On a 40-column
// display it tells the user why it cannot run and ends the program.
std::uint8_t setup_display(Reader& reader);

}  // namespace fenmoor
