// put_screen over any image bytes, start cell, attribute and display: nothing past the image's
// NUL is read (the sanitizers watch that), at most 2000 cells are drawn, all of them in the
// cells from the start on, and what they show is the image's characters with its escapes taken
// out, in the colours the escapes give (none on a monochrome display).
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.hpp"
#include "platform/headless/headless_pc.hpp"
#include "screen/screen_image.hpp"

namespace {

using namespace fenmoor;
using fuzz::check;

constexpr std::uint16_t untouched_cell = 0x5A3F;
constexpr int video_cells = 0x4000 / 2;  // the colour adapter's whole memory

struct Drawn {
    std::vector<std::uint16_t> cells;
};

// The image as the escape format defines it, read the plain way.
Drawn expected_cells(const std::string& image, std::uint8_t attr, bool escapes_apply) {
    Drawn drawn;
    std::uint8_t current = attr;
    for (std::size_t at = 0; at < image.size() && drawn.cells.size() < 2000; ++at) {
        auto character = static_cast<std::uint8_t>(image[at]);
        if (character == '^') {
            if (at + 1 == image.size()) {
                break;
            }
            const auto after = static_cast<std::uint8_t>(image[++at]);
            if (after != '^') {
                current = escapes_apply ? after : current;
                continue;
            }
        }
        drawn.cells.push_back(static_cast<std::uint16_t>(current << 8 | character));
    }
    return drawn;
}

Headless_pc& machine(bool monochrome) {
    static Headless_pc colour(colour_display);
    static Headless_pc mono(monochrome_display);
    return monochrome ? mono : colour;
}

}  // namespace

// Input: the start cell (two bytes, little-endian, taken modulo 2000), the base attribute, the
// display and snow switches, then the image up to its first NUL.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    const int start = (data[0] | data[1] << 8) % 2000;
    const std::uint8_t attr = data[2];
    const bool monochrome = (data[3] & 1) != 0;
    std::string image(reinterpret_cast<const char*>(data + 4), size - 4);
    image = image.substr(0, image.find('\0'));
    // Exactly the image and its NUL on the heap.
    std::vector<char> bytes(image.begin(), image.end());
    bytes.push_back('\0');

    Headless_pc& pc = machine(monochrome);
    Reader reader(pc);
    reader.video_base = monochrome ? monochrome_video_memory : colour_video_memory;
    reader.snow_check = (data[3] & 2) != 0 ? 1 : 0;
    const int cells_in_memory = monochrome ? 0x1000 / 2 : video_cells;
    for (int cell = 0; cell < cells_in_memory; ++cell) {
        pc.write_video(reader.video_base + 2 * cell, untouched_cell);
    }
    const std::uint64_t written_before = pc.cells_written();
    put_screen(reader, reader.video_base + 2 * start, attr, bytes.data());

    const Drawn drawn = expected_cells(image, attr, !monochrome);
    check(pc.cells_written() - written_before <= drawn.cells.size(),
          "each character is drawn once, at most 2000");
    for (int cell = 0; cell < cells_in_memory; ++cell) {
        const int index = cell - start;
        const std::uint16_t expected = index >= 0 && index < static_cast<int>(drawn.cells.size())
                                           ? drawn.cells[static_cast<std::size_t>(index)]
                                           : untouched_cell;
        check(pc.read_video(reader.video_base + 2 * cell) == expected,
              "the image's cells from the start, and no others");
    }
    return 0;
}
