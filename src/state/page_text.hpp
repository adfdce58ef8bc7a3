// One page as the decoder writes it and the reader keeps it: the screen's characters row by row,
// and a terminating NUL at index 2000.
#pragma once

#include <array>
#include <cstdint>

#include "seam/far_address.hpp"

namespace fenmoor {

using Page_text = std::array<std::uint8_t, screen_cells + 1>;

}  // namespace fenmoor
