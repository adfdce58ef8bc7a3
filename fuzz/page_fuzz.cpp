// The page decoder and show_page over any story bytes and any offset: nothing outside the story
// is read (the sanitizers watch that), the page is always 2000 characters and its NUL, decoding
// is the same every time, and the screen shows the page in the text colour up to its first NUL,
// with the end-of-branch sign in its own colour, and nothing else is touched.
#include <array>
#include <cstdint>
#include <vector>

#include "fuzz_check.hpp"
#include "page/page_decoder.hpp"
#include "page/show_page.hpp"
#include "platform/headless/headless_pc.hpp"
#include "screen/video.hpp"

namespace {

using namespace fenmoor;
using fuzz::check;

constexpr std::uint16_t untouched_cell = 0x5A3F;  // a cell the page must not reach

Headless_pc& machine() {
    static Headless_pc pc;
    return pc;
}

}  // namespace

// Input: the offset (two bytes, little-endian), text_attr, the snow switch, then the story.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4 || size - 4 >= 65280) {
        return 0;
    }
    const auto offset = static_cast<std::uint16_t>(data[0] | data[1] << 8);
    const std::uint8_t text_attr = data[2];
    // Exactly the story's bytes on the heap, so that a read past them is caught.
    std::vector<std::uint8_t> story(data + 4, data + size);

    Page_text first{};
    const Decoded_page decoded = decode_page(story, offset, first);
    check(first[screen_cells] == 0, "the page ends in its NUL");
    check(offset >= story.size() ? decoded.bytes_used == 0
                                 : decoded.bytes_used <= story.size() - offset,
          "the decoder uses only bytes of the story");
    check(decoded.complete || offset + decoded.bytes_used >= story.size(),
          "a page is incomplete only where the story runs out");
    Page_text second{};
    second.fill(0xAA);
    const Decoded_page again = decode_page(story, offset, second);
    check(first == second && again.bytes_used == decoded.bytes_used &&
              again.complete == decoded.complete,
          "decoding gives the same page every time");

    Headless_pc& pc = machine();
    Reader reader(pc);
    reader.video_base = colour_video_memory;
    reader.story_text = story.data();
    reader.story_length = static_cast<std::uint16_t>(story.size());
    reader.text_attr = text_attr;
    reader.snow_check = data[3] & 1;
    for (int cell = 0; cell < screen_cells; ++cell) {
        pc.write_video(reader.video_base + 2 * cell, untouched_cell);
    }
    const std::uint64_t written_before = pc.cells_written();
    show_page(reader, offset);
    check(reader.page_buffer == first, "show_page decodes the same page");
    check(reader.pages_decoded == 1, "show_page counts its page");

    int shown = 0;
    while (shown < screen_cells && first[static_cast<std::size_t>(shown)] != 0) {
        ++shown;
    }
    const auto cells = pc.cells_at(reader.video_base);
    for (int cell = 0; cell < screen_cells; ++cell) {
        std::uint16_t expected = untouched_cell;
        if (cell < shown) {
            std::uint16_t attr = text_attr;
            if (cell == 0 && first[0] == end_sign_byte) {
                attr = end_sign_attribute(text_attr) & 0xFF;
            }
            expected =
                static_cast<std::uint16_t>(attr << 8 | first[static_cast<std::size_t>(cell)]);
        }
        check(cells[static_cast<std::size_t>(cell)] == expected,
              "the screen shows the page up to its first NUL, in the text colour");
    }
    const std::uint64_t writes = pc.cells_written() - written_before;
    check(writes <= static_cast<std::uint64_t>(shown) + 1, "each cell of the page is drawn once");
    return 0;
}
