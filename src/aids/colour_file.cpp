#include "aids/colour_file.hpp"

#include <cstdint>

#include "screen/save_file.hpp"

namespace fenmoor {

bool save_colour_file(Reader& reader) {
    reader.colour_bytes = {static_cast<std::uint8_t>(reader.text_attr & 0xFF),
                           static_cast<std::uint8_t>(reader.door_attr & 0xFF),
                           static_cast<std::uint8_t>(reader.selected_attr & 0xFF)};
    return save_file(reader, colour_file_name, colour_file_piece, reader.colour_bytes.data(),
                     static_cast<std::uint16_t>(reader.colour_bytes.size()));
}

}  // namespace fenmoor
