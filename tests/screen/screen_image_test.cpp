#include "screen/screen_image.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless_pc.hpp"
#include "screen/video.hpp"
#include "support/screen_text.hpp"

namespace fenmoor {
namespace {

using testing::attribute_at;
using testing::row_attributes;
using testing::row_text;

struct Image_test : ::testing::TestWithParam<Display_adapter> {};

TEST(Put_screen, ColourDisplayTakesTheImagesAttributes) {
    Headless_pc pc;
    Reader reader(pc);
    reader.video_base = colour_video_memory;
    put_screen(reader, cell_address(reader.video_base, 2, 3), 0x07,
               "ab^\x1F"
               "cd^\x5F"
               "e");
    auto cells = pc.shown_cells();
    EXPECT_EQ(row_text(cells, 2, 3, 7), "abcde");
    EXPECT_EQ(row_attributes(cells, 2, 3, 8), "07071F1F5F07");
}

TEST(Put_screen, MonochromeDisplaySkipsTheEscapes) {
    Headless_pc pc(monochrome_display);
    Reader reader(pc);
    reader.video_base = monochrome_video_memory;
    put_screen(reader, reader.video_base, 0x07,
               "^\x1F"
               "ab^\x70"
               "cd");
    auto cells = pc.shown_cells();
    EXPECT_EQ(row_text(cells, 1, 1, 4), "abcd");
    EXPECT_EQ(row_attributes(cells, 1, 1, 4), "07070707");
}

TEST(Put_screen, AttributeDoesNotCarryOverToTheNextCall) {
    Headless_pc pc;
    Reader reader(pc);
    reader.video_base = colour_video_memory;
    put_screen(reader, reader.video_base, 0x07,
               "^\x0F"
               "T");
    put_screen(reader, reader.video_base + 2, 0x07, "x");
    EXPECT_EQ(attribute_at(pc.shown_cells(), 1, 2), 0x07);
}

TEST(Put_screen, StopsAtItsNulOrAfterTwoThousandCharacters) {
    Headless_pc pc;
    Reader reader(pc);
    reader.video_base = colour_video_memory;
    for (int cell = 0; cell < screen_cells; ++cell) {
        pc.write_video(reader.video_base + 2 * cell, 0x4E2A);
    }
    put_screen(reader, reader.video_base, 0x07, "^\x17short");
    EXPECT_EQ(row_text(pc.shown_cells(), 1, 1, 6), "short*");
    EXPECT_EQ(attribute_at(pc.shown_cells(), 1, 6), 0x4E);

    // Escapes take no cell: 2000 counted characters cover the screen, and more are cut.
    std::string image = "^\x17" + std::string(1000, 'a') + "^\x1E" + std::string(1000, 'b') + "zz";
    put_screen(reader, reader.video_base, 0x07, image.c_str());
    EXPECT_EQ(row_text(pc.shown_cells(), 25, 78, 80), "bbb");
    EXPECT_EQ(pc.read_video(reader.video_base + 4000), 0x0720);  // nothing past the last cell
}

TEST(Put_screen, DoubleCaretIsALiteralCaret) {
    Headless_pc pc;
    Reader reader(pc);
    reader.video_base = colour_video_memory;
    put_screen(reader, reader.video_base, 0x1E, "a^^b");
    EXPECT_EQ(row_text(pc.shown_cells(), 1, 1, 3), "a^b");
    EXPECT_EQ(row_attributes(pc.shown_cells(), 1, 1, 3), "1E1E1E");
}

TEST(Put_screen, ACaretJustBeforeTheEndDrawsNothingMore) {
    Headless_pc pc;
    Reader reader(pc);
    reader.video_base = colour_video_memory;
    put_screen(reader, reader.video_base, 0x07, "ab^");
    EXPECT_EQ(row_text(pc.shown_cells(), 1, 1, 3), "ab ");
}

}  // namespace
}  // namespace fenmoor
