// The colour file "reed.cfg": exactly 3 bytes, the normal text, normal door and selected door
// attributes in that order, no header. Start-up reads it; the quit sequence saves it on request.
#pragma once

#include "state/reader.hpp"

namespace fenmoor {

inline constexpr char colour_file_name[] = "reed.cfg";

// Copies the low bytes of text_attr, door_attr and selected_attr into colour_bytes and writes
// them as the whole file, telling any failure to open, write or close.
void save_colour_file(Reader& reader);

}  // namespace fenmoor
