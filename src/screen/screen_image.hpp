// Drawing screen images: characters with embedded attribute escapes ("^" and the attribute byte).
#pragma once

#include <cstdint>

#include "seam/far_address.hpp"
#include "state/reader.hpp"

namespace fenmoor {

inline constexpr char attribute_escape = '^';

// Draws `image` into consecutive cells from `address`, starting in attribute `attr`, until its NUL
// or 2000 characters. On a monochrome display every cell is drawn in `attr` and the escapes have
// no effect.
void put_screen(Reader& reader, Far_address address, std::uint16_t attr, const char* image);

}  // namespace fenmoor
