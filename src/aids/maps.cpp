#include "aids/maps.hpp"

#include <cstdint>

#include "screen/built_in_screens.hpp"
#include "screen/screen_hints.hpp"
#include "screen/screen_image.hpp"
#include "screen/video.hpp"
#include "seam/pc_keys.hpp"
#include "state/story_tables.hpp"

namespace fenmoor {
const char* const map_screens[3] = {map_screen_1, map_screen_2, map_screen_3};

std::uint16_t map_marker_attribute(const Reader& reader) {
    return is_monochrome(reader) ? 0xF0 : 0xF1;
}

void show_maps(Reader& reader) {
    const Node& node = *nodes[reader.current_node];
    const int home_map = node.map_number;
    auto draw = [&](int map) {
        put_screen(reader, reader.video_base, 0x07, map_screens[map]);
        if (map == home_map) {
            put_text(reader, cell_address(reader, node.map_row, node.map_col),
                     map_marker_attribute(reader), map_marker);
        }
        hint_image(reader, Shown::map, map_screens[map], map == home_map ? node.title : "");
    };
    int shown = home_map;
    draw(shown);
    for (;;) {
        std::uint8_t key = reader.pc.read_key();
        if (key == escape_key) {
            return;
        }
        if (key == enter_key) {
            shown = shown == 2 ? 0 : shown + 1;
            draw(shown);
        }
    }
}

}  // namespace fenmoor
