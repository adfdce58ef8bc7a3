/*
 * Drives an in-memory PC through BIOS-style calls, console output, a port and far memory, then
 * checks what the screen, cursor and counters show. Each test builds its own Headless_pc, so none
 * depends on another's state. Cursor calls count rows and columns from 0, while row_text, char_at
 * and attribute_at count from 1. Video memory is addressed in bytes, two to a cell, with the
 * character in the low byte and the attribute in the high one.
 */
#include "platform/emulated_pc.hpp"

#include <gtest/gtest.h>

#include "platform/headless/headless_pc.hpp"
#include "support/screen_text.hpp"

namespace fenmoor {
namespace {

using testing::row_text;

TEST(Emulated_pc, TeletypeWritesOnTheBottomRowWithoutScrollingWhileTheCursorIsParked) {
    Headless_pc pc;
    for (int row = 0; row < 25; ++row) {
        // A row is 80 cells of 2 bytes, hence 160; row 0 gets 'A' and row 24 gets 'Y'.
        pc.write_video(colour_video_memory + row * 160,
                       static_cast<std::uint16_t>(0x1E00 | ('A' + row)));
    }
    // 0xFF lies beyond row 24 and column 79, which is what parks the cursor.
    pc.bios_set_cursor(0, 0xFF, 0xFF);
    pc.console_write("\t\n\nError opening REED.CFG.  Press any key to continue.");
    auto cells = pc.shown_cells();
    EXPECT_EQ(row_text(cells, 25, 1, 51), "Error opening REED.CFG.  Press any key to continue.");
    for (int row = 1; row <= 24; ++row) {
        EXPECT_EQ(testing::char_at(cells, row, 1), 'A' + row - 1) << "row " << row << " stayed";
    }
    EXPECT_TRUE(pc.cursor_hidden());
    EXPECT_EQ(pc.console_text(), "\t\n\nError opening REED.CFG.  Press any key to continue.");

    // A line longer than the row goes on from its start, and still nothing scrolls.
    pc.bios_set_cursor(0, 0xFF, 0xFF);
    pc.console_write((std::string(80, '-') + "tail").c_str());
    // The 80 dashes fill the row, then "tail" overwrites columns 1 to 4, so 5 and 6 still hold
    // dashes.
    EXPECT_EQ(row_text(pc.shown_cells(), 25, 1, 6), "tail--");
    EXPECT_EQ(testing::char_at(pc.shown_cells(), 24, 1), 'X');

    // Once the cursor is set on the screen again, the console scrolls as before.
    pc.bios_set_cursor(0, 24, 0);
    pc.console_write("\n");
    EXPECT_EQ(testing::char_at(pc.shown_cells(), 24, 1), 't');
}

TEST(Emulated_pc, TeletypeScrollsAndWrapsLikeAConsole) {
    Headless_pc pc;
    pc.write_video(colour_video_memory, 0x1F00 | 'T');  // row 1 will scroll away
    pc.bios_set_cursor(0, 24, 78);
    pc.console_write("abc");  // 'c' wraps onto a new bottom row
    auto cells = pc.shown_cells();
    EXPECT_EQ(row_text(cells, 24, 79, 80), "ab");
    EXPECT_EQ(row_text(cells, 25, 1, 2), "c ");
    EXPECT_EQ(testing::char_at(cells, 1, 1), ' ');
    EXPECT_EQ(pc.cursor_row(), 24);
    EXPECT_EQ(pc.cursor_column(), 1);
}

TEST(Emulated_pc, TeletypeKeepsTheCellAttributeUnlessItHidesTheText) {
    Headless_pc pc;
    pc.write_video(colour_video_memory, 0x5F00 | ' ');
    pc.write_video(colour_video_memory + 2, 0x1100 | ' ');  // blue on blue: unreadable
    pc.bios_set_cursor(0, 0, 0);
    pc.console_write("ab");
    EXPECT_EQ(testing::attribute_at(pc.shown_cells(), 1, 1), 0x5F);
    EXPECT_EQ(testing::attribute_at(pc.shown_cells(), 1, 2), 0x07);
}

TEST(Emulated_pc, ScrollWithNoLinesBlanksTheWindow) {
    Headless_pc pc;
    for (int cell = 0; cell < screen_cells; ++cell) {
        pc.write_video(colour_video_memory + 2 * cell, 0x4E41);
    }
    // Zero lines blanks the window instead of moving it; its corners, 0,0 and 24,79, take in the
    // whole screen.
    pc.bios_scroll_up(0, 0x07, 0, 0, 0x18, 0x4F);
    for (std::uint16_t cell : pc.shown_cells()) {
        ASSERT_EQ(cell, blank_cell);
    }
}

TEST(Emulated_pc, ModeSevenShowsMonochromeMemory) {
    Headless_pc pc(colour_display);
    pc.write_video(monochrome_video_memory, 0x7041);
    EXPECT_EQ(testing::char_at(pc.shown_cells(), 1, 1), ' ');
    pc.bios_set_video_mode(7);
    // Written again after the mode change, so the check does not rely on the first write surviving
    // it.
    pc.write_video(monochrome_video_memory, 0x7041);
    EXPECT_EQ(testing::char_at(pc.shown_cells(), 1, 1), 'A');
    EXPECT_EQ(pc.bios_get_video_mode(), 7);
}

TEST(Emulated_pc, SettingAModeClearsItsScreen) {
    Headless_pc pc;
    pc.write_video(colour_video_memory + 10, 0x4E41);
    pc.bios_set_video_mode(3);
    // Byte offset 10 is cell 5.
    EXPECT_EQ(pc.shown_cells()[5], blank_cell);
}

TEST(Emulated_pc, RetraceBitTogglesSoEveryWaitEnds) {
    Headless_pc pc;
    for (int wait = 1; wait <= 3; ++wait) {
        // Waits for bit 0 to clear and then to set, so each pass sees one full change; a bit that
        // stood still would hang here.
        while ((pc.read_port(display_status_port) & 1) != 0) {
        }
        while ((pc.read_port(display_status_port) & 1) == 0) {
        }
        EXPECT_EQ(pc.retrace_waits(), static_cast<std::uint64_t>(wait));
    }
    EXPECT_EQ(pc.read_port(0x60), 0xFF);  // no other port is wired
}

TEST(Emulated_pc, WritesOutsideVideoMemoryAreDropped) {
    Headless_pc pc;
    pc.write_video(Far_address{0xA000, 0}, 0x4141);
    // 0x4000 is 16384 bytes past the start of colour memory, already outside it.
    pc.write_video(colour_video_memory + 0x4000, 0x4141);
    EXPECT_EQ(pc.cells_written(), 0u);
    EXPECT_EQ(pc.read_video(Far_address{0xA000, 0}), 0xFFFF);
}

TEST(Emulated_pc, FarAllocationHasAnUpperLimit) {
    Headless_pc pc;
    std::uint8_t* block = pc.allocate_far(65280);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(pc.far_blocks_held(), 1);
    pc.release_far(block);
    EXPECT_EQ(pc.far_blocks_held(), 0);
    // One byte more than the 65280 granted above is refused with null.
    EXPECT_EQ(pc.allocate_far(65281), nullptr);
}

}  // namespace
}  // namespace fenmoor
