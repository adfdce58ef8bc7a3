#include "screen/display_setup.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless_pc.hpp"

namespace fenmoor {
namespace {

TEST(Setup_display, ChoosesMemoryColoursAndModeFromTheEquipmentAndMode) {
    struct Case {
        std::uint8_t equipment, mode;
        Far_address base;
        std::uint16_t door, selected;
        std::vector<std::uint8_t> modes_set;
        std::uint8_t returned;
    };
    const Case cases[] = {
        {2, 3, colour_video_memory, 0x60, 0x4F, {}, 0},
        {2, 2, colour_video_memory, 0x60, 0x4F, {}, 0},
        {2, 7, colour_video_memory, 0x60, 0x4F, {3}, 7},
        {2, 0, colour_video_memory, 0x60, 0x4F, {3}, 0},  // 40 columns black and white
        {2, 1, colour_video_memory, 0x60, 0x4F, {3}, 1},
        {3, 2, colour_video_memory, 0x60, 0x4F, {}, 0},
        {3, 7, monochrome_video_memory, 0x70, 0xF0, {}, 0},
        {3, 3, monochrome_video_memory, 0x70, 0xF0, {7}, 3},
        {3, 0x13, monochrome_video_memory, 0x70, 0xF0, {7}, 0x13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "equipment " << int{c.equipment} << " mode " << int{c.mode});
        Headless_pc pc(Display_adapter{c.equipment, c.mode});
        Reader reader(pc);
        EXPECT_EQ(setup_display(reader), c.returned);
        EXPECT_EQ(reader.video_base, c.base);
        EXPECT_EQ(reader.door_attr, c.door);
        EXPECT_EQ(reader.selected_attr, c.selected);
        EXPECT_EQ(pc.mode_history(), c.modes_set);
        EXPECT_EQ(reader.text_attr, 0);  // not this step's business
    }
}

TEST(Setup_display, RefusesAFortyColumnOrUnknownDisplay) {
    for (std::uint8_t equipment : std::initializer_list<std::uint8_t>{1, 0}) {
        SCOPED_TRACE(int{equipment});
        Headless_pc pc(Display_adapter{equipment, 1});
        pc.write_video(colour_video_memory, 0x1F41);
        Reader reader(pc);
        try {
            setup_display(reader);
            FAIL() << "setup_display returned";
        } catch (const Program_exit& exit) {
            EXPECT_EQ(exit.status, exit_display);
        }
        EXPECT_TRUE(
            pc.console_text().ends_with("You appear to have a 40x25 display.\n"
                                        "If you are unable to boot your system in 80x25 mode,\n"
                                        "this program will not run on your equipment.\n"));
        EXPECT_TRUE(pc.mode_history().empty());
        EXPECT_EQ(reader.video_base, Far_address{});
        EXPECT_EQ(reader.door_attr, 0);
        EXPECT_NE(pc.cursor_row(), 0xFF);  // the cursor is not hidden
    }
}

}  // namespace
}  // namespace fenmoor
