// Showing one page of the work: its stream decoded from the story file and drawn whole.
#pragma once

#include <cstdint>

#include "state/reader.hpp"

namespace fenmoor {

inline constexpr char end_sign[] = "\xF0";

// The attribute of the end-of-branch sign on a page drawn in `text_attr`: bright white, on the
// page's background when that is black, blue, green or cyan, one step lower otherwise.
std::uint16_t end_sign_attribute(std::uint16_t text_attr);

// Decodes the page whose stream starts at `text_offset` into page_buffer and draws it over the
// whole screen in text_attr, with the end-of-branch sign in its own attribute.
void show_page(Reader& reader, std::uint16_t text_offset);

}  // namespace fenmoor
