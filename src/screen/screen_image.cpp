#include "screen/screen_image.hpp"

#include "screen/video.hpp"

namespace fenmoor {

void put_screen(Reader& reader, Far_address address, std::uint16_t attr, const char* image) {
    if (reader.snow_check == 1) {
        wait_retrace(reader);
    }
    const bool escapes_apply = !is_monochrome(reader);
    auto current = static_cast<std::uint8_t>(attr & 0xFF);
    int count = 0;
    const auto* byte = reinterpret_cast<const std::uint8_t*>(image);
    while (count < screen_cells && *byte != 0) {
        std::uint8_t character = *byte++;
        if (character == attribute_escape) {
            std::uint8_t after = *byte;
            if (after == 0) {
                break;  // a stray escape at the very end: nothing follows to draw
            }
            ++byte;
            if (after != attribute_escape) {
                if (escapes_apply) {
                    current = after;
                }
                continue;
            }
            // "^^" is a caret; like the other characters it counts toward the limit.
        }
        reader.pc.write_video(address, static_cast<std::uint16_t>(current << 8 | character));
        address = address + 2;
        ++count;
    }
}

}  // namespace fenmoor
