// The colour file: what start-up takes from files of every length, and what the quit sequence
// writes coming back at the next start.
#include "aids/colour_file.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "reader/quit_sequence.hpp"
#include "reader/startup.hpp"
#include "support/story_stand_in.hpp"
#include "support/test_reader.hpp"

namespace fenmoor::testing {
namespace {

struct Load_case {
    const char* name;
    Display_adapter display;
    std::optional<std::string> file;  // nullopt: no colour file
    int text;
    int door;
    int selected;
};

void PrintTo(const Load_case& tested, std::ostream* out) {
    *out << tested.name;
}

class Colour_file_load : public ::testing::TestWithParam<Load_case> {};

TEST_P(Colour_file_load, SetsTheThreeColours) {
    const Load_case& c = GetParam();
    Headless_pc pc(c.display);
    Reader reader(pc);
    if (c.file) {
        pc.put_file(colour_file_name, *c.file);
    }
    start_on(pc, reader);
    EXPECT_EQ(reader.text_attr, c.text);
    EXPECT_EQ(reader.door_attr, c.door);
    EXPECT_EQ(reader.selected_attr, c.selected);
    EXPECT_EQ(pc.console_text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, Colour_file_load,
    ::testing::Values(
        Load_case{"NoFileColourDefaults", colour_display, std::nullopt, 0x07, 0x60, 0x4F},
        Load_case{"NoFileMonochromeDefaults", monochrome_display, std::nullopt, 0x07, 0x70, 0xF0},
        Load_case{"EmptyFileGivesZeroes", colour_display, "", 0x00, 0x00, 0x00},
        Load_case{"OneByteSetsTextOnly", colour_display, bytes({0x1E}), 0x1E, 0x00, 0x00},
        Load_case{"OneByteReplacesMonochromeDefaults", monochrome_display, bytes({0x0F}), 0x0F,
                  0x00, 0x00},
        Load_case{"TwoBytes", colour_display, bytes({0x1E, 0x71}), 0x1E, 0x71, 0x00},
        Load_case{"ThreeBytesWithBlink", colour_display, bytes({0x8F, 0x1E, 0xCF}), 0x8F, 0x1E,
                  0xCF},
        Load_case{"FourBytesFirstThreeUsed", colour_display, bytes({0x01, 0x02, 0x03, 0x04}), 0x01,
                  0x02, 0x03},
        Load_case{"EqualForegroundAndBackgroundAccepted", colour_display, bytes({0x11, 0x00, 0xFF}),
                  0x11, 0x00, 0xFF}),
    Case_name());

TEST(ColourFile, WhatQuitSavesComesBackAtTheNextStart) {
    std::string saved;
    {
        Test_reader t;
        t.reader.text_attr = 0x1F;
        t.reader.door_attr = 0x9E;
        t.reader.selected_attr = 0xF0;
        t.reader.colours_changed = 1;
        t.pc.type("yy");
        EXPECT_THROW(quit_reader(t.reader), Program_exit);
        saved = t.pc.file_bytes(colour_file_name);
    }
    EXPECT_EQ(saved, bytes({0x1F, 0x9E, 0xF0}));

    Headless_pc pc;
    Reader reader(pc);
    pc.put_file(colour_file_name, saved);
    start_on(pc, reader);
    EXPECT_EQ(reader.text_attr, 0x1F);
    EXPECT_EQ(reader.door_attr, 0x9E);
    EXPECT_EQ(reader.selected_attr, 0xF0);
}

}  // namespace
}  // namespace fenmoor::testing
