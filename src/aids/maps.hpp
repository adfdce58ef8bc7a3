// The map overlay: the map that holds the page being read, with the page's place marked, and
// Enter stepping through the three maps until Esc.
#pragma once

#include "state/reader.hpp"

namespace fenmoor {

extern const char* const map_screens[3];
inline constexpr char map_marker[] = "\xFB";

// The blinking marker's attribute: inverse video on monochrome, blue on light grey on colour.
std::uint16_t map_marker_attribute(const Reader& reader);

void show_maps(Reader& reader);

}  // namespace fenmoor
