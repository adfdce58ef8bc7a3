// The colour chooser: the three reading colours picked from a palette of all 128 foreground and
// background pairs, with blinking for the doors.
#pragma once

#include <cstdint>

#include "state/reader.hpp"

namespace fenmoor {

// Lets the user change text_attr, door_attr and selected_attr until Esc; 1 when this visit
// changed any of them, else 0. The caller has cleared the screen and redraws the page after.
int choose_colours(Reader& reader);

}  // namespace fenmoor
