// The colour file: what start-up takes from files of every length, and what the quit sequence
// writes coming back at the next start.
#include "aids/colour_file.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "reader/quit_sequence.hpp"
#include "reader/reading_loop.hpp"
#include "reader/startup.hpp"
#include "support/keys.hpp"
#include "support/started_reader.hpp"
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

// Only three bytes whose colours can all be read are taken; anything else leaves the defaults.
INSTANTIATE_TEST_SUITE_P(
    Contents, Colour_file_load,
    ::testing::Values(
        Load_case{"NoFileColourDefaults", colour_display, std::nullopt, 0x07, 0x60, 0x4F},
        Load_case{"NoFileMonochromeDefaults", monochrome_display, std::nullopt, 0x07, 0x70, 0xF0},
        Load_case{"ThreeBytesWithBlink", colour_display, bytes({0x8F, 0x1E, 0xCF}), 0x8F, 0x1E,
                  0xCF},
        Load_case{"ThreeBytesOnMonochrome", monochrome_display, bytes({0x0F, 0x70, 0x01}), 0x0F,
                  0x70, 0x01},
        Load_case{"DarkGreyOnBlackIsReadable", colour_display, bytes({0x08, 0x8F, 0x78}), 0x08,
                  0x8F, 0x78},
        Load_case{"EmptyFileKeepsDefaults", colour_display, "", 0x07, 0x60, 0x4F},
        Load_case{"OneByteKeepsDefaults", colour_display, bytes({0x1E}), 0x07, 0x60, 0x4F},
        Load_case{"OneByteKeepsMonochromeDefaults", monochrome_display, bytes({0x0F}), 0x07, 0x70,
                  0xF0},
        Load_case{"TwoBytesKeepDefaults", colour_display, bytes({0x1E, 0x71}), 0x07, 0x60, 0x4F},
        Load_case{"FourBytesKeepDefaults", colour_display, bytes({0x01, 0x02, 0x03, 0x04}), 0x07,
                  0x60, 0x4F},
        Load_case{"BlackOnBlackKeepsDefaults", colour_display, bytes({0x00, 0x60, 0x4F}), 0x07,
                  0x60, 0x4F},
        Load_case{"DoorInItsOwnBackgroundKeepsDefaults", colour_display, bytes({0x07, 0x11, 0x4F}),
                  0x07, 0x60, 0x4F},
        Load_case{"BlinkDoesNotMakeEqualColoursReadable", colour_display, bytes({0x07, 0x60, 0xC4}),
                  0x07, 0x60, 0x4F},
        Load_case{"GreyOnGreyKeepsDefaults", colour_display, bytes({0x77, 0x1E, 0x4F}), 0x07, 0x60,
                  0x4F}),
    Case_name());

TEST(ColourFile, RefusedColoursAreNotSavedBackUnlessChanged) {
    for (const std::string& file : {std::string(""), bytes({0x1E}), bytes({0x00, 0x00, 0x00})}) {
        SCOPED_TRACE(file.size());
        {
            // A visit to the chooser that changes nothing: the quit asks nothing about colours.
            Headless_pc pc;
            Reader reader(pc);
            pc.put_file(colour_file_name, file);
            start_on(pc, reader);
            pc.type("c" + esc + "qy");
            EXPECT_THROW(reading_loop(reader), Program_exit);
            EXPECT_EQ(pc.keys_left(), 0u);
            EXPECT_EQ(pc.file_bytes(colour_file_name), file);
        }
        // The text made one step darker from the default: the other two stay the defaults.
        Headless_pc pc;
        Reader reader(pc);
        pc.put_file(colour_file_name, file);
        start_on(pc, reader);
        pc.type("cT" + up + esc + "qyy");
        EXPECT_THROW(reading_loop(reader), Program_exit);
        EXPECT_EQ(pc.file_bytes(colour_file_name), bytes({0x06, 0x60, 0x4F}));
    }
}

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
