// The colour chooser: its keys and what they leave in the three reading colours, and the
// palette, sample line and instructions it draws.
#include "aids/colour_chooser.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "screen/video.hpp"
#include "support/golden_screen.hpp"
#include "support/keys.hpp"
#include "support/test_reader.hpp"

namespace fenmoor::testing {
namespace {

struct Colours {
    std::uint16_t text;
    std::uint16_t door;
    std::uint16_t selected;
    friend bool operator==(const Colours&, const Colours&) = default;
};

std::ostream& operator<<(std::ostream& out, const Colours& colours) {
    char text[40];
    std::snprintf(text, sizeof text, "{%02X %02X %02X}", colours.text, colours.door,
                  colours.selected);
    return out << text;
}

Colours colours_of(const Reader& reader) {
    return {reader.text_attr, reader.door_attr, reader.selected_attr};
}

void set_colours(Reader& reader, Colours colours) {
    reader.text_attr = colours.text;
    reader.door_attr = colours.door;
    reader.selected_attr = colours.selected;
}

// Runs the chooser to its end on the keys typed; its result.
int choose(Test_reader& t, const std::string& keys) {
    t.pc.type(keys);
    return choose_colours(t.reader);
}

// Runs the chooser until the keys run out, to look at the screen on the way.
void choose_until_waiting(Test_reader& t, const std::string& keys) {
    t.pc.type(keys);
    EXPECT_THROW(choose_colours(t.reader), Keys_exhausted);
}

// --- The keys ----------------------------------------------------------------------------------

const Colours colour_defaults{0x07, 0x60, 0x4F};
const Colours monochrome_defaults{0x07, 0x70, 0xF0};

struct Key_case {
    const char* name;
    Colours before;
    std::string keys;  // Esc is added at the end
    Colours after;
    int changed;
};

void PrintTo(const Key_case& tested, std::ostream* out) {
    *out << tested.name;
}

class Chooser_keys : public ::testing::TestWithParam<Key_case> {};

TEST_P(Chooser_keys, LeaveTheColoursAndTheResult) {
    const Key_case& c = GetParam();
    Test_reader t;
    set_colours(t.reader, c.before);
    EXPECT_EQ(choose(t, c.keys + esc), c.changed);
    EXPECT_EQ(t.pc.keys_left(), 0u);
    EXPECT_EQ(colours_of(t.reader), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Chooser_keys,
    ::testing::Values(
        Key_case{"EscFirstChangesNothing", colour_defaults, "", colour_defaults, 0},
        Key_case{"EscFirstDropsTheBlinkOfText", {0x87, 0x60, 0x4F}, "", {0x07, 0x60, 0x4F}, 1},
        Key_case{"EscFirstKeepsTheBlinkOfDoors", {0x07, 0xE0, 0xCF}, "", {0x07, 0xE0, 0xCF}, 0},
        Key_case{"MonochromeDefaultsComeBackUnchanged", monochrome_defaults, "",
                 monochrome_defaults, 0},
        Key_case{"MonochromeSelectedDoorEditedButNotMoved", monochrome_defaults, "S",
                 monochrome_defaults, 0},
        Key_case{"TextBlinkShowsButIsNotKept", colour_defaults, "TB", colour_defaults, 0},
        Key_case{"TextBlinkNotKeptAfterAMove", colour_defaults, "TB" + up, {0x06, 0x60, 0x4F}, 1},
        Key_case{"DoorBlinkKept", colour_defaults, "DB", {0x07, 0xE0, 0x4F}, 1},
        Key_case{"SelectedBlinkKept", colour_defaults, "sb", {0x07, 0x60, 0xCF}, 1},
        Key_case{"BlinkToggledTwiceIsOff", colour_defaults, "DBB", colour_defaults, 0},
        Key_case{"BlinkOfEntryToggledOff", {0x07, 0xE0, 0x4F}, "Db", colour_defaults, 1},
        Key_case{"BlinkStaysThroughMoves", {0x07, 0xE0, 0x4F}, "D" + right, {0x07, 0xF0, 0x4F}, 1},
        Key_case{
            "UpFromForegroundZeroWrapsToFifteen", colour_defaults, "D" + up, {0x07, 0x6F, 0x4F}, 1},
        Key_case{"DownFromFifteenWrapsToZero", colour_defaults, "S" + down, {0x07, 0x60, 0x40}, 1},
        Key_case{"LeftFromBackgroundZeroWrapsToSeven",
                 colour_defaults,
                 "T" + left,
                 {0x77, 0x60, 0x4F},
                 1},
        Key_case{"RightFromSevenWrapsToZero",
                 colour_defaults,
                 "S" + repeated(right, 4),
                 {0x07, 0x60, 0x0F},
                 1},
        Key_case{"AwayAndBackIsNoChange", colour_defaults, "T" + up + right + down + left,
                 colour_defaults, 0},
        Key_case{"YellowOnBlueBlinkingDoor",
                 colour_defaults,
                 "D" + repeated(up, 2) + repeated(right, 3) + "B",
                 {0x07, 0x9E, 0x4F},
                 1},
        Key_case{"E0PrefixedCursorKeys", colour_defaults, "T\xE0\x48", {0x06, 0x60, 0x4F}, 1},
        Key_case{"CursorKeysAndBIgnoredBeforeALetter", colour_defaults, up + "B" + right,
                 colour_defaults, 0},
        Key_case{"CursorKeysIgnoredAfterAnOtherKey", colour_defaults, "X" + up + "B",
                 colour_defaults, 0},
        Key_case{"OtherKeyEndsEditing",
                 colour_defaults,
                 "T" + up + "x" + up + "B",
                 {0x06, 0x60, 0x4F},
                 1},
        Key_case{"FunctionKeyAndHomeIgnoredWhileEditing",
                 colour_defaults,
                 "T" + f1 + home + up,
                 {0x06, 0x60, 0x4F},
                 1},
        Key_case{"ScanCodeOfALetterIsNoLetter",
                 colour_defaults,
                 "T" + extended(0x44) + up,
                 {0x06, 0x60, 0x4F},
                 1},
        Key_case{"LettersInLowerCase",
                 colour_defaults,
                 "t" + up + "d" + up + "s" + up,
                 {0x06, 0x6F, 0x4E},
                 1},
        Key_case{"SwitchingKeepsEachWorkingValue",
                 colour_defaults,
                 "T" + up + "D" + up + "T" + up,
                 {0x05, 0x6F, 0x4F},
                 1},
        Key_case{"ReselectingTheSameColourKeepsItsValue",
                 colour_defaults,
                 "D" + up + "D" + up,
                 {0x07, 0x6E, 0x4F},
                 1},
        Key_case{"EqualForegroundAndBackgroundAccepted",
                 colour_defaults,
                 "T" + repeated(right, 7),
                 {0x77, 0x60, 0x4F},
                 1}),
    Case_name());

TEST(ChooserVisits, ASecondVisitStartsFromTheStoredColours) {
    Test_reader t;
    EXPECT_EQ(choose(t, "DB" + up + esc), 1);
    EXPECT_EQ(t.reader.door_attr, 0xEF);
    EXPECT_EQ(choose(t, "D" + esc), 0);
    EXPECT_EQ(t.reader.door_attr, 0xEF);
}

// --- The screen ----------------------------------------------------------------------------------

TEST(ChooserScreen, DrawsTheFramedPaletteRowByRow) {
    Test_reader t;
    choose_until_waiting(t, "");
    EXPECT_EQ(row_bytes(t.cells(), 4, 15, 42), std::string(28, ' '));
    EXPECT_EQ(row_attributes(t.cells(), 4, 15, 42), attribute_run(0x20, 28));
    EXPECT_EQ(row_attributes(t.cells(), 21, 15, 42), attribute_run(0x20, 28));
    for (int foreground = 0; foreground < 16; ++foreground) {
        const int row = 5 + foreground;
        const auto side = static_cast<std::uint8_t>(0x20 + foreground);
        EXPECT_EQ(row_bytes(t.cells(), row, 15, 16), "  ");
        EXPECT_EQ(row_attributes(t.cells(), row, 15, 16), attribute_run(side, 2));
        EXPECT_EQ(row_bytes(t.cells(), row, 41, 42), "  ");
        EXPECT_EQ(row_attributes(t.cells(), row, 41, 42), attribute_run(side, 2));
        EXPECT_EQ(row_bytes(t.cells(), row, 17, 40), repeated(" x ", 8)) << "row " << row;
        std::string attributes;
        for (int background = 0; background < 8; ++background) {
            attributes += attribute_run(static_cast<std::uint8_t>(foreground + 16 * background), 3);
        }
        EXPECT_EQ(row_attributes(t.cells(), row, 17, 40), attributes) << "row " << row;
    }
}

TEST(ChooserScreen, DrawsTheSampleLineInTheFullCurrentColours) {
    Test_reader t;
    set_colours(t.reader, {0x8F, 0x9E, 0xCF});
    choose_until_waiting(t, "");
    const std::string sentence = "This is normal text with a normal door and a selected door.";
    EXPECT_EQ(row_bytes(t.cells(), 23, 15, 73), sentence);
    EXPECT_EQ(row_attributes(t.cells(), 23, 15, 73),
              attribute_run(0x8F, 27) + attribute_run(0x9E, 6) + attribute_run(0x8F, 12) +
                  attribute_run(0xCF, 8) + attribute_run(0x8F, 6));
}

TEST(ChooserScreen, DrawsTheInstructionsWithBrightKeyLetters) {
    Test_reader t;
    choose_until_waiting(t, "");
    EXPECT_EQ(row_bytes(t.cells(), 7, 46, 68), "Press letter to change:");
    EXPECT_EQ(row_bytes(t.cells(), 9, 48, 62), "T - normal text");
    EXPECT_EQ(row_bytes(t.cells(), 10, 48, 62), "D - normal door");
    EXPECT_EQ(row_bytes(t.cells(), 11, 48, 64), "S - selected door");
    EXPECT_EQ(row_bytes(t.cells(), 20, 46, 75), "Press Esc to continue reading.");
    for (int row : {9, 10, 11}) {
        EXPECT_EQ(row_attributes(t.cells(), row, 48, 52), "0F07070707") << "row " << row;
    }
    EXPECT_EQ(row_attributes(t.cells(), 7, 46, 68), attribute_run(0x07, 23));
    EXPECT_EQ(row_bytes(t.cells(), 14, 46, 80), std::string(35, ' ')) << "not before a key";
    EXPECT_EQ(row_bytes(t.cells(), 16, 46, 80), std::string(35, ' '));
}

TEST(ChooserScreen, OnMonochromeTheInstructionsAreAllPlain) {
    Test_reader t(monochrome_display);
    choose_until_waiting(t, "x");
    EXPECT_EQ(row_attributes(t.cells(), 9, 48, 62), attribute_run(0x07, 15));
    EXPECT_EQ(row_bytes(t.cells(), 16, 46, 74), "(Press B to toggle blinking.)");
    EXPECT_EQ(row_attributes(t.cells(), 16, 46, 74), attribute_run(0x07, 29));
    EXPECT_EQ(row_attributes(t.cells(), 5, 20, 22), attribute_run(0x10, 3))
        << "the palette is the same on both displays";
}

TEST(ChooserScreen, EachStepShowsItsWholeScreen) {
    struct Case {
        const char* name;
        Display_adapter display;
        std::string keys;
        const char* screen;
    };
    const Case cases[] = {
        {"opened", colour_display, "", "colour_chooser"},
        {"an ordinary key: the editing hints", colour_display, "X", "colour_chooser_hints"},
        {"S marks the selected door's colour", colour_display, "S", "colour_chooser_selected_door"},
        {"opened on a monochrome display", monochrome_display, "", "colour_chooser_monochrome"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Test_reader t(c.display);
        choose_until_waiting(t, c.keys);
        EXPECT_GOLDEN_SCREEN(t.cells(), c.screen);
    }
}

TEST(ChooserScreen, AnOrdinaryKeyShowsTheEditingHintsButNoMarker) {
    Test_reader t;
    choose_until_waiting(t, "X");
    EXPECT_EQ(row_bytes(t.cells(), 14, 46, 74), "Move marker with cursor keys.");
    EXPECT_EQ(row_bytes(t.cells(), 16, 46, 74), "(Press B to toggle blinking.)");
    EXPECT_EQ(row_attributes(t.cells(), 16, 52, 56), "070F070707");
    for (int row = 5; row <= 20; ++row) {
        EXPECT_EQ(row_bytes(t.cells(), row, 17, 40), repeated(" x ", 8)) << "row " << row;
    }
}

TEST(ChooserScreen, ALetterMarksTheCellOfItsColour) {
    Test_reader t;
    choose_until_waiting(t, "S");  // 0x4F: foreground 15, background 4
    EXPECT_EQ(row_bytes(t.cells(), 20, 29, 31), "\xF0\xF0\xF0");
    EXPECT_EQ(row_attributes(t.cells(), 20, 29, 31), attribute_run(0x4F, 3));
    EXPECT_EQ(row_bytes(t.cells(), 14, 46, 74), "Move marker with cursor keys.");
}

TEST(ChooserScreen, MovingTheMarkerRestoresTheCellItLeaves) {
    Test_reader t;
    choose_until_waiting(t, "D" + up);  // 0x60 to 0x6F: from row 5 to row 20, column 35
    EXPECT_EQ(row_bytes(t.cells(), 5, 35, 37), " x ");
    EXPECT_EQ(row_attributes(t.cells(), 5, 35, 37), attribute_run(0x60, 3));
    EXPECT_EQ(row_bytes(t.cells(), 20, 35, 37), "\xF0\xF0\xF0");
    EXPECT_EQ(row_attributes(t.cells(), 20, 35, 37), attribute_run(0x6F, 3));
    EXPECT_EQ(row_attributes(t.cells(), 23, 42, 47), attribute_run(0x6F, 6)) << "sample door";
}

TEST(ChooserScreen, RightFromBackgroundSevenBringsTheMarkerToColumn17) {
    Test_reader t;
    set_colours(t.reader, {0x07, 0x70, 0x4F});
    choose_until_waiting(t, "D" + right);
    EXPECT_EQ(row_bytes(t.cells(), 5, 38, 40), " x ");
    EXPECT_EQ(row_bytes(t.cells(), 5, 17, 19), "\xF0\xF0\xF0");
    EXPECT_EQ(row_attributes(t.cells(), 5, 17, 19), attribute_run(0x00, 3));
}

TEST(ChooserScreen, SwitchingColourMovesTheMarker) {
    Test_reader t;
    choose_until_waiting(t, "TD");
    EXPECT_EQ(row_bytes(t.cells(), 12, 17, 19), " x ") << "text's cell, 0x07";
    EXPECT_EQ(row_bytes(t.cells(), 5, 35, 37), "\xF0\xF0\xF0") << "door's cell, 0x60";
}

TEST(ChooserScreen, AnOtherKeyRemovesTheMarker) {
    Test_reader t;
    choose_until_waiting(t, "Tq");
    EXPECT_EQ(row_bytes(t.cells(), 12, 17, 19), " x ");
    EXPECT_EQ(row_attributes(t.cells(), 12, 17, 19), attribute_run(0x07, 3));
}

TEST(ChooserScreen, AnIgnoredScanCodeChangesNothing) {
    Test_reader before;
    choose_until_waiting(before, "T");
    Test_reader after;
    choose_until_waiting(after, "T" + f1 + home);
    EXPECT_TRUE(std::equal(before.cells().begin(), before.cells().end(), after.cells().begin()));
}

TEST(ChooserScreen, BlinkShowsOnTheSampleOnly) {
    Test_reader t;
    choose_until_waiting(t, "TB");
    EXPECT_EQ(row_attributes(t.cells(), 23, 15, 20), attribute_run(0x87, 6));
    EXPECT_EQ(row_attributes(t.cells(), 23, 42, 47), attribute_run(0x60, 6));
    EXPECT_EQ(row_attributes(t.cells(), 23, 60, 67), attribute_run(0x4F, 8));
    EXPECT_EQ(row_attributes(t.cells(), 12, 17, 19), attribute_run(0x07, 3))
        << "the marker does not blink";
}

TEST(ChooserScreen, LeavesTheRestOfTheScreenAlone) {
    Test_reader t;
    t.pc.write_video(cell_address(t.reader.video_base, 1, 1), 0x1E41);
    t.pc.write_video(cell_address(t.reader.video_base, 25, 80), 0x1E42);
    choose(t, "T" + up + esc);
    EXPECT_EQ(cell_at(t.cells(), 1, 1), 0x1E41);
    EXPECT_EQ(cell_at(t.cells(), 25, 80), 0x1E42);
}

}  // namespace
}  // namespace fenmoor::testing
