#include "aids/help_pages.hpp"

#include <cstdint>

#include "screen/built_in_screens.hpp"
#include "screen/screen_hints.hpp"
#include "screen/screen_image.hpp"
#include "seam/pc_keys.hpp"

namespace fenmoor {
namespace {

// Compared as plain bytes: the scan codes of PgDn and PgUp are also "Q" and "I".
constexpr std::uint8_t page_forward = page_down_scan;
constexpr std::uint8_t page_back = page_up_scan;

}  // namespace

const char* const help_pages[3] = {help_screen_1, help_screen_2, help_screen_3};

void show_help(Reader& reader) {
    int page = 0;
    put_screen(reader, reader.video_base, 0x07, help_pages[page]);
    hint_image(reader, Shown::help, help_pages[page]);
    for (;;) {
        std::uint8_t key = reader.pc.read_key();
        if (key == escape_key) {
            return;
        }
        int turned = page;
        if (key == page_forward && page < 2) {
            ++turned;
        } else if (key == page_back && page > 0) {
            --turned;
        }
        if (turned != page) {
            page = turned;
            put_screen(reader, reader.video_base, 0x07, help_pages[page]);
            hint_image(reader, Shown::help, help_pages[page]);
        }
    }
}

}  // namespace fenmoor
