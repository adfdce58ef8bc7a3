// Asking the terminal for room: many terminals open at 80x24, one row short of the picture, and
// many grow their window when a program asks (the window operation CSI 8 ; rows ; columns t).
// A terminal that does not know the request ignores it, and the size notice then shows instead.
#pragma once

#include <optional>
#include <string>

namespace fenmoor {

struct Window_size {
    int columns = 0;
    int rows = 0;

    bool operator==(const Window_size&) const = default;
};

// The size to ask for so that the 80 by 25 picture fits: each side that is short grown to the
// picture's, the other kept. Nothing when the picture already fits.
std::optional<Window_size> room_to_ask_for(Window_size window);

// The bytes that ask the terminal to make its window `size`.
std::string window_size_request(Window_size size);

}  // namespace fenmoor
