#include "screen/video.hpp"

#include <gtest/gtest.h>

#include "platform/headless/headless_pc.hpp"
#include "screen/screen_image.hpp"
#include "support/screen_text.hpp"

namespace fenmoor {
namespace {

using testing::attribute_at;
using testing::row_text;

struct Colour_reader : ::testing::Test {
    Headless_pc pc;
    Reader reader{pc};
    void SetUp() override { reader.video_base = colour_video_memory; }
};

TEST_F(Colour_reader, PutTextWritesOneAttributeAndGoesOnIntoTheNextRow) {
    put_text(reader, cell_address(reader.video_base, 3, 78), 0x1E, "heron");
    auto cells = pc.shown_cells();
    EXPECT_EQ(row_text(cells, 3, 78, 80), "her");
    EXPECT_EQ(row_text(cells, 4, 1, 3), "on ");
    EXPECT_EQ(attribute_at(cells, 3, 78), 0x1E);
    EXPECT_EQ(attribute_at(cells, 4, 2), 0x1E);
    EXPECT_EQ(attribute_at(cells, 4, 3), 0x07);
}

TEST_F(Colour_reader, PutTextUsesOnlyTheLowByteOfTheAttribute) {
    put_text(reader, cell_address(reader.video_base, 25, 80), 0x124F, "x");
    EXPECT_EQ(attribute_at(pc.shown_cells(), 25, 80), 0x4F);
}

TEST_F(Colour_reader, SaveThenRestoreGivesBackEveryCell) {
    for (int cell = 0; cell < screen_cells; ++cell) {
        pc.write_video(reader.video_base + 2 * cell, static_cast<std::uint16_t>(cell * 37));
    }
    save_screen(reader);
    clear_screen(reader);
    EXPECT_EQ(pc.shown_cells()[1000], blank_cell);
    restore_screen(reader);
    for (std::size_t cell = 0; cell < screen_cells; ++cell) {
        ASSERT_EQ(pc.shown_cells()[cell], static_cast<std::uint16_t>(cell * 37)) << cell;
    }
}

TEST_F(Colour_reader, WithoutSnowCheckNoPortIsRead) {
    put_text(reader, reader.video_base, 0x07, "abc");
    put_screen(reader, reader.video_base, 0x07,
               "^\x1F"
               "abc");
    save_screen(reader);
    restore_screen(reader);
    EXPECT_EQ(pc.status_reads(), 0u);
}

TEST_F(Colour_reader, SnowCheckWaitsOncePerWriteAndNeverForASave) {
    reader.snow_check = 1;
    struct Step {
        const char* name;
        void (*run)(Reader&);
        std::uint64_t waits;
    };
    const Step steps[] = {
        {"put_text", [](Reader& r) { put_text(r, r.video_base, 0x07, "a long line of text"); }, 1},
        {"empty put_text", [](Reader& r) { put_text(r, r.video_base, 0x07, ""); }, 1},
        {"put_screen",
         [](Reader& r) {
             put_screen(r, r.video_base, 0x07,
                        "^\x17"
                        "text");
         },
         1},
        {"restore_screen", [](Reader& r) { restore_screen(r); }, 1},
        {"save_screen", [](Reader& r) { save_screen(r); }, 0},
        {"clear_screen", [](Reader& r) { clear_screen(r); }, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        std::uint64_t before = pc.retrace_waits();
        step.run(reader);
        EXPECT_EQ(pc.retrace_waits() - before, step.waits);
    }
}

TEST_F(Colour_reader, SnowCheckOtherThanOneMeansNoWait) {
    reader.snow_check = 2;
    put_text(reader, reader.video_base, 0x07, "abc");
    EXPECT_EQ(pc.status_reads(), 0u);
}

TEST_F(Colour_reader, CursorAndVideoServices) {
    hide_cursor(reader);
    EXPECT_EQ(pc.cursor_row(), 0xFF);
    EXPECT_EQ(pc.cursor_column(), 0xFF);
    EXPECT_EQ(get_video_mode(reader), 3);
    set_video_mode(reader, 7);
    EXPECT_EQ(get_video_mode(reader), 7);
    EXPECT_EQ(equipment_video(reader), 2);
}

}  // namespace
}  // namespace fenmoor
