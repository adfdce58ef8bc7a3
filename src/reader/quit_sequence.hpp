// The quit sequence: offers to save the bookmarks and changed colours, asks for confirmation,
// sets back the display and ends the program.
#pragma once

#include "state/reader.hpp"

namespace fenmoor {

// Returns only when the user decides to go on reading.
void quit_reader(Reader& reader);

}  // namespace fenmoor
