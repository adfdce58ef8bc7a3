// The bookmark menu: its states and keys, what it draws where, and the bookmark file offered at
// the first opening.
#include "aids/bookmark_menu.hpp"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "support/golden_screen.hpp"
#include "support/keys.hpp"
#include "support/test_reader.hpp"

namespace fenmoor::testing {
namespace {

// Runs the menu on the keys typed; true when it returned, false when it was still waiting.
bool run_menu(Test_reader& t) {
    try {
        bookmark_menu(t.reader);
        return true;
    } catch (const Keys_exhausted&) {
        return false;
    }
}

std::array<std::uint8_t, bookmark_slots> slots_of(const std::vector<int>& pages) {
    std::array<std::uint8_t, bookmark_slots> slots;
    slots.fill(empty_slot);
    for (std::size_t k = 0; k < pages.size(); ++k) {
        slots[k] = static_cast<std::uint8_t>(pages[k]);
    }
    return slots;
}

std::string title_line(int page) {
    std::string line = node_table[page].title;
    return line + std::string(60 - line.size(), ' ');
}

const std::string blank_60(60, ' ');

// --- The menu's states and keys --------------------------------------------------------------

struct Menu_case {
    const char* name;
    std::vector<int> before;  // pages in the slots on opening
    int page;                 // the page being read
    std::uint16_t jump_before;
    std::string keys;
    bool leaves;  // the menu returned to reading
    std::vector<int> after;
    std::uint16_t jump_after;
    int page_after;
};

void PrintTo(const Menu_case& tested, std::ostream* out) {
    *out << tested.name;
}

class Menu_keys : public ::testing::TestWithParam<Menu_case> {};

TEST_P(Menu_keys, LeaveBookmarksJumpAndPageAsExpected) {
    const Menu_case& c = GetParam();
    Test_reader t;
    t.set_bookmarks({});
    for (std::size_t k = 0; k < c.before.size(); ++k) {
        t.reader.bookmarks[k] = static_cast<std::uint8_t>(c.before[k]);
    }
    t.reader.bookmark_count = static_cast<std::int16_t>(c.before.size());
    t.reader.bookmarks_asked = 1;
    t.reader.bookmark_jump = c.jump_before;
    t.read_page(c.page);
    t.pc.type(c.keys);

    EXPECT_EQ(run_menu(t), c.leaves);
    EXPECT_EQ(t.pc.keys_left(), 0u);
    EXPECT_EQ(t.reader.bookmarks, slots_of(c.after));
    EXPECT_EQ(t.reader.bookmark_count, static_cast<int>(c.after.size()));
    EXPECT_EQ(t.reader.bookmark_jump, c.jump_after);
    EXPECT_EQ(t.reader.current_node, c.page_after);
    EXPECT_EQ(t.reader.current_text, node_table[c.page_after].text_offset);
}

const std::vector<int> twelve = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

INSTANTIATE_TEST_SUITE_P(
    States, Menu_keys,
    ::testing::Values(
        Menu_case{"EscLeaves", {}, 5, 0, esc, true, {}, 0, 5},
        Menu_case{"OtherKeysIgnored", {}, 5, 0, "xq\r" + down + esc, true, {}, 0, 5},
        Menu_case{"SetsThePageBeingRead", {}, 5, 0, "S" + esc, true, {5}, 0, 5},
        Menu_case{"LowerCaseSets", {}, 5, 0, "s" + esc, true, {5}, 0, 5},
        Menu_case{"SetAppendsAfterTheOthers", {3, 7}, 5, 0, "S" + esc, true, {3, 7, 5}, 0, 5},
        Menu_case{"SamePageTwice", {}, 5, 0, "SS" + esc, true, {5, 5}, 0, 5},
        Menu_case{"SetClearsTheJumpFlag", {3}, 5, 1, "S" + esc, true, {3, 5}, 0, 5},
        Menu_case{"FullSetClearsTheJumpFlag", twelve, 5, 1, "S" + esc, true, twelve, 0, 5},
        Menu_case{"ThirteenthSetIgnored", twelve, 50, 0, "S" + esc, true, twelve, 0, 50},
        Menu_case{"TwelveSetsFillEverySlot",
                  {},
                  9,
                  0,
                  repeated("S", 13) + esc,
                  true,
                  {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9},
                  0,
                  9},
        Menu_case{"DelKeySets", {}, 5, 0, del + esc, true, {5}, 0, 5},
        Menu_case{"DelKeyWithE0PrefixSets", {}, 5, 0, "\xE0\x53" + esc, true, {5}, 0, 5},
        Menu_case{"JumpFlagKeptFromAnEarlierOpening", {3}, 5, 1, esc, true, {3}, 1, 5},
        Menu_case{"JWithoutBookmarksIgnored", {}, 5, 0, "J" + esc, true, {}, 0, 5},
        Menu_case{"EWithoutBookmarksIgnored", {}, 5, 0, "E" + esc, true, {}, 0, 5},
        Menu_case{"JumpToFirstLine", {3, 7, 9}, 5, 0, "J" + enter, true, {3, 7, 9}, 1, 3},
        Menu_case{"LowerCaseJump", {3, 7, 9}, 5, 0, "j" + enter, true, {3, 7, 9}, 1, 3},
        Menu_case{"JumpToSecondLine", {3, 7, 9}, 5, 0, "J" + down + enter, true, {3, 7, 9}, 1, 7},
        Menu_case{"JumpDownWrapsToFirstLine",
                  {3, 7, 9},
                  5,
                  0,
                  "J" + repeated(down, 3) + enter,
                  true,
                  {3, 7, 9},
                  1,
                  3},
        Menu_case{
            "JumpDownWithE0Prefix", {3, 7, 9}, 5, 0, "J\xE0\x50" + enter, true, {3, 7, 9}, 1, 7},
        Menu_case{"JumpIgnoresUpAndLetters",
                  {3, 7, 9},
                  5,
                  0,
                  "J" + up + "xS" + down + enter,
                  true,
                  {3, 7, 9},
                  1,
                  7},
        Menu_case{"JumpWithOneBookmarkStaysOnIt",
                  {8},
                  5,
                  0,
                  "J" + repeated(down, 2) + enter,
                  true,
                  {8},
                  1,
                  8},
        Menu_case{
            "JumpEscStaysInMenuWithFlagSet", {3, 7}, 5, 0, "J" + down + esc, false, {3, 7}, 1, 5},
        Menu_case{
            "JumpEscThenEscLeavesOnSamePage", {3, 7}, 5, 0, "J" + esc + esc, true, {3, 7}, 1, 5},
        Menu_case{
            "JumpEscThenSetClearsFlag", {3, 7}, 5, 0, "J" + esc + "S" + esc, true, {3, 7, 5}, 0, 5},
        Menu_case{"EraseAllWithY", {3, 7, 9}, 5, 0, "Ey" + esc, true, {}, 0, 5},
        Menu_case{"EraseAllWithUpperY", {3, 7, 9}, 5, 0, "eY" + esc, true, {}, 0, 5},
        Menu_case{"EraseAllThenSetStartsAtSlotZero", {3, 7, 9}, 5, 0, "EyS" + esc, true, {5}, 0, 5},
        Menu_case{
            "EraseQuestionEscKeepsAll", {3, 7, 9}, 5, 0, "E" + esc + esc, true, {3, 7, 9}, 0, 5},
        Menu_case{"EraseQuestionIgnoresOtherKeys",
                  {3, 7, 9},
                  5,
                  0,
                  "Ex\rS" + down + "y" + esc,
                  true,
                  {},
                  0,
                  5},
        Menu_case{"EraseOneFirstLine", {3, 7, 9}, 5, 0, "En" + enter + esc, true, {7, 9}, 0, 5},
        Menu_case{"EraseOneSecondLineCompacts",
                  {3, 7, 9},
                  5,
                  0,
                  "EN" + down + enter + esc,
                  true,
                  {3, 9},
                  0,
                  5},
        Menu_case{"EraseOneLastLine",
                  {3, 7, 9},
                  5,
                  0,
                  "En" + repeated(down, 2) + enter + esc,
                  true,
                  {3, 7},
                  0,
                  5},
        Menu_case{"EraseOneDownWraps",
                  {3, 7, 9},
                  5,
                  0,
                  "En" + repeated(down, 4) + enter + esc,
                  true,
                  {3, 9},
                  0,
                  5},
        Menu_case{
            "EraseOneEscKeepsAll", {3, 7, 9}, 5, 0, "En" + down + esc + esc, true, {3, 7, 9}, 0, 5},
        Menu_case{"EraseOneIgnoresLettersAndOtherScanCodes",
                  {3, 7, 9},
                  5,
                  0,
                  "EnyS" + up + down + enter + esc,
                  true,
                  {3, 9},
                  0,
                  5},
        Menu_case{
            "EraseOnlyBookmarkThenJIgnored", {3}, 5, 0, "En" + enter + "J" + esc, true, {}, 0, 5},
        Menu_case{"EraseOneThenSetAppends",
                  {3, 7, 9},
                  5,
                  0,
                  "En" + enter + "S" + esc,
                  true,
                  {7, 9, 5},
                  0,
                  5},
        Menu_case{"EraseLeavesJumpFlag", {3, 7}, 5, 1, "Ey" + esc, true, {}, 1, 5},
        Menu_case{"EraseOneOfTwelveFreesTheLastSlot",
                  twelve,
                  60,
                  0,
                  "En" + repeated(down, 5) + enter + "S" + esc,
                  true,
                  {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 60},
                  0,
                  60}),
    Case_name());

// --- What the menu draws, and where ------------------------------------------------------------

TEST(BookmarkMenuScreen, OpeningDrawsTheBookmarkScreenAndTheList) {
    Test_reader t;
    t.set_bookmarks({1, 2, 40});
    t.reader.bookmarks_asked = 1;
    t.pc.type(esc);
    ASSERT_TRUE(run_menu(t));
    for (int row = 10; row <= 21; ++row) {
        EXPECT_EQ(char_at(t.cells(), row, 14), 0xF9) << "bullet on row " << row;
    }
    EXPECT_EQ(row_bytes(t.cells(), 23, 26, 54), "Press ESC to continue reading");
    EXPECT_EQ(row_bytes(t.cells(), 10, 16, 75), title_line(1));
    EXPECT_EQ(row_bytes(t.cells(), 11, 16, 75), title_line(2));
    EXPECT_EQ(row_bytes(t.cells(), 12, 16, 75), title_line(40));
    const int longest = static_cast<int>(std::string(node_table[1].title).size());
    EXPECT_EQ(row_attributes(t.cells(), 10, 16, 15 + longest), attribute_run(0x17, longest));
    EXPECT_EQ(row_bytes(t.cells(), 13, 16, 75), blank_60);
}

TEST(BookmarkMenuScreen, SetDrawsTheTitleAndTheHint) {
    Test_reader t;
    t.set_bookmarks({1});
    t.reader.bookmarks_asked = 1;
    t.read_page(33);
    t.pc.type("S");
    ASSERT_FALSE(run_menu(t));
    EXPECT_EQ(row_bytes(t.cells(), 11, 16, 75), title_line(33));
    const std::string hint = "Press ESC to continue reading.";
    EXPECT_EQ(row_bytes(t.cells(), 8, 26, 25 + static_cast<int>(hint.size())), hint);
    EXPECT_EQ(row_attributes(t.cells(), 8, 26, 25 + static_cast<int>(hint.size())),
              attribute_run(0x70, static_cast<int>(hint.size())));
}

TEST(BookmarkMenuScreen, ThirteenthSetChangesNothingOnTheScreen) {
    Test_reader twelve_sets;
    twelve_sets.reader.bookmarks_asked = 1;
    twelve_sets.pc.type(repeated("S", 12));
    ASSERT_FALSE(run_menu(twelve_sets));
    for (int row = 10; row <= 21; ++row) {
        EXPECT_EQ(row_bytes(twelve_sets.cells(), row, 16, 75), title_line(0)) << "row " << row;
    }

    Test_reader thirteen_sets;
    thirteen_sets.reader.bookmarks_asked = 1;
    thirteen_sets.pc.type(repeated("S", 13));
    ASSERT_FALSE(run_menu(thirteen_sets));
    EXPECT_TRUE(std::equal(twelve_sets.cells().begin(), twelve_sets.cells().end(),
                           thirteen_sets.cells().begin()));
}

TEST(BookmarkMenuScreen, JumpSelectionShowsItsHintAndMovesTheMarker) {
    Test_reader t;
    t.set_bookmarks({3, 7, 9});
    t.reader.bookmarks_asked = 1;
    t.pc.type("S" + esc);  // the hint of S is on the prompt line before J clears it
    ASSERT_TRUE(run_menu(t));
    t.pc.type("J");
    ASSERT_FALSE(run_menu(t));
    const std::string hint = "Select with \x19 arrow, press Enter to jump.";
    EXPECT_EQ(row_bytes(t.cells(), 8, 16, 75),
              std::string(4, ' ') + hint + std::string(60 - 4 - hint.size(), ' '));
    EXPECT_EQ(row_attributes(t.cells(), 8, 16, 19), attribute_run(0x17, 4));
    EXPECT_EQ(row_attributes(t.cells(), 8, 20, 19 + static_cast<int>(hint.size())),
              attribute_run(0x70, static_cast<int>(hint.size())));
    EXPECT_EQ(char_at(t.cells(), 10, 13), 0x04);
    EXPECT_EQ(attribute_at(t.cells(), 10, 13), 0x17);

    t.pc.type("J" + down);
    ASSERT_FALSE(run_menu(t));
    EXPECT_EQ(char_at(t.cells(), 10, 13), ' ');
    EXPECT_EQ(char_at(t.cells(), 11, 13), 0x04);
}

TEST(BookmarkMenuScreen, JumpEscClearsThePromptAndTheMarkerWhereItStands) {
    Test_reader t;
    t.set_bookmarks({3, 7, 9});
    t.reader.bookmarks_asked = 1;
    t.pc.type("J" + down + down + esc);
    ASSERT_FALSE(run_menu(t));
    EXPECT_EQ(row_bytes(t.cells(), 8, 16, 75), blank_60);
    EXPECT_EQ(row_attributes(t.cells(), 8, 16, 75), attribute_run(0x17, 60));
    for (int row = 10; row <= 12; ++row) {
        EXPECT_EQ(char_at(t.cells(), row, 13), ' ') << "row " << row;
        EXPECT_EQ(attribute_at(t.cells(), row, 13), 0x17) << "row " << row;
    }
}

TEST(BookmarkMenuScreen, JumpLeavesTheScreenAsItWas) {
    Test_reader before_enter;
    before_enter.set_bookmarks({3, 7, 9});
    before_enter.reader.bookmarks_asked = 1;
    before_enter.pc.type("J" + down);
    ASSERT_FALSE(run_menu(before_enter));

    Test_reader after_enter;
    after_enter.set_bookmarks({3, 7, 9});
    after_enter.reader.bookmarks_asked = 1;
    after_enter.pc.type("J" + down + enter);
    ASSERT_TRUE(run_menu(after_enter));
    EXPECT_TRUE(std::equal(before_enter.cells().begin(), before_enter.cells().end(),
                           after_enter.cells().begin()));
}

TEST(BookmarkMenuScreen, EraseQuestionThenEscLeavesABlankPromptAndTheList) {
    Test_reader t;
    t.set_bookmarks({3, 7, 9});
    t.reader.bookmarks_asked = 1;
    t.pc.type("E");
    ASSERT_FALSE(run_menu(t));
    EXPECT_EQ(row_bytes(t.cells(), 8, 33, 48), "Erase all? (y/n)");
    EXPECT_EQ(row_attributes(t.cells(), 8, 33, 48), attribute_run(0x70, 16));

    t.pc.type("E" + esc);
    ASSERT_FALSE(run_menu(t));
    EXPECT_EQ(row_bytes(t.cells(), 8, 16, 75), blank_60);
    EXPECT_EQ(row_bytes(t.cells(), 10, 16, 75), title_line(3));
    EXPECT_EQ(row_bytes(t.cells(), 12, 16, 75), title_line(9));
}

TEST(BookmarkMenuScreen, EraseAllClearsEveryListLine) {
    Test_reader t;
    t.set_bookmarks({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    t.reader.bookmarks_asked = 1;
    t.pc.type("Ey");
    ASSERT_FALSE(run_menu(t));
    EXPECT_EQ(row_bytes(t.cells(), 8, 16, 75), blank_60);
    for (int row = 10; row <= 21; ++row) {
        EXPECT_EQ(row_bytes(t.cells(), row, 16, 75), blank_60) << "row " << row;
        EXPECT_EQ(row_attributes(t.cells(), row, 16, 75), attribute_run(0x17, 60));
        EXPECT_EQ(char_at(t.cells(), row, 14), 0xF9) << "the screen's bullet stays";
    }
}

TEST(BookmarkMenuScreen, EraseSelectionShowsItsHint) {
    Test_reader t;
    t.set_bookmarks({3, 7, 9});
    t.reader.bookmarks_asked = 1;
    t.pc.type("En");
    ASSERT_FALSE(run_menu(t));
    const std::string hint = "Select line to erase (\x19), press Enter.";
    EXPECT_EQ(row_bytes(t.cells(), 8, 16, 75),
              std::string(4, ' ') + hint + std::string(60 - 4 - hint.size(), ' '));
    EXPECT_EQ(row_attributes(t.cells(), 8, 20, 19 + static_cast<int>(hint.size())),
              attribute_run(0x70, static_cast<int>(hint.size())));
    EXPECT_EQ(char_at(t.cells(), 10, 13), 0x04);
}

TEST(BookmarkMenuScreen, EraseOneRedrawsTheCompactedList) {
    Test_reader t;
    t.set_bookmarks({3, 7, 9});
    t.reader.bookmarks_asked = 1;
    t.pc.type("En" + down + enter);
    ASSERT_FALSE(run_menu(t));
    EXPECT_EQ(row_bytes(t.cells(), 8, 16, 75), blank_60);
    EXPECT_EQ(row_bytes(t.cells(), 10, 16, 75), title_line(3));
    EXPECT_EQ(row_bytes(t.cells(), 11, 16, 75), title_line(9));
    EXPECT_EQ(row_bytes(t.cells(), 12, 16, 75), blank_60);
    for (int row = 10; row <= 12; ++row) {
        EXPECT_EQ(char_at(t.cells(), row, 13), ' ') << "no marker left on row " << row;
    }
}

TEST(BookmarkMenuScreen, MonochromeDrawsListInMessageColourAndPromptsInverse) {
    Test_reader t(monochrome_display);
    t.set_bookmarks({3, 7});
    t.reader.bookmarks_asked = 1;
    t.pc.type("J");
    ASSERT_FALSE(run_menu(t));
    EXPECT_EQ(row_bytes(t.cells(), 10, 16, 75), title_line(3));
    EXPECT_EQ(row_attributes(t.cells(), 10, 16, 75), attribute_run(0x07, 60));
    EXPECT_EQ(attribute_at(t.cells(), 8, 20), 0x70);
    EXPECT_EQ(attribute_at(t.cells(), 10, 13), 0x07);
}

TEST(BookmarkMenuScreen, EachStepShowsItsWholeScreen) {
    struct Case {
        const char* name;
        Display_adapter display;
        std::vector<int> bookmarks;
        int page;  // the page being read
        std::string keys;
        const char* screen;
    };
    const Case cases[] = {
        {"opened with three bookmarks", colour_display, {1, 2, 40}, 0, "", "bookmark_menu"},
        {"S sets the page being read", colour_display, {1}, 33, "S", "bookmark_menu_set"},
        {"J asks which to jump to", colour_display, {3, 7, 9}, 0, "J", "bookmark_menu_jump"},
        {"Down moves the jump's marker",
         colour_display,
         {3, 7, 9},
         0,
         "J" + down,
         "bookmark_menu_jump_second"},
        {"E asks whether to erase all",
         colour_display,
         {3, 7, 9},
         0,
         "E",
         "bookmark_menu_erase_all"},
        {"n then asks which to erase",
         colour_display,
         {3, 7, 9},
         0,
         "En",
         "bookmark_menu_erase_one"},
        {"J on a monochrome display",
         monochrome_display,
         {3, 7},
         0,
         "J",
         "bookmark_menu_jump_monochrome"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Test_reader t(c.display);
        t.set_bookmarks(c.bookmarks);
        t.reader.bookmarks_asked = 1;
        t.read_page(c.page);
        t.pc.type(c.keys);
        run_menu(t);
        EXPECT_GOLDEN_SCREEN(t.cells(), c.screen);
    }
}

// --- The bookmark file offered at the first opening ---------------------------------------------

struct Load_case {
    const char* name;
    bool file_there;
    std::string file;
    std::string answer;  // keys up to the answer of the question, if one is asked
    std::vector<int> loaded;
};

void PrintTo(const Load_case& tested, std::ostream* out) {
    *out << tested.name;
}

class Load_question : public ::testing::TestWithParam<Load_case> {};

TEST_P(Load_question, LoadsWhatTheFileHolds) {
    const Load_case& c = GetParam();
    Test_reader t;
    if (c.file_there) {
        t.pc.put_file(bookmark_file_name, c.file);
    }
    t.pc.type(c.answer + esc);
    EXPECT_TRUE(run_menu(t));
    EXPECT_EQ(t.pc.keys_left(), 0u);
    EXPECT_EQ(t.reader.bookmarks_asked, 1);
    EXPECT_EQ(t.reader.bookmarks, slots_of(c.loaded));
    EXPECT_EQ(t.reader.bookmark_count, static_cast<int>(c.loaded.size()));
    EXPECT_EQ(t.pc.console_text(), "") << "no report";
    for (std::size_t k = 0; k < c.loaded.size(); ++k) {
        EXPECT_EQ(row_bytes(t.cells(), 10 + static_cast<int>(k), 16, 75), title_line(c.loaded[k]));
    }
    for (int row = 10 + static_cast<int>(c.loaded.size()); row <= 21; ++row) {
        EXPECT_EQ(row_bytes(t.cells(), row, 16, 75), blank_60) << "row " << row;
    }
    EXPECT_EQ(row_bytes(t.cells(), 8, 16, 75), blank_60) << "the prompt line ends blank";
}

const std::string twelve_empty(12, '\x6D');

INSTANTIATE_TEST_SUITE_P(
    FirstOpening, Load_question,
    ::testing::Values(
        Load_case{"NoFileNoQuestion", false, "", "", {}},
        Load_case{"AnswerNo", true, bytes({5, 17}), "n", {}},
        Load_case{"AnswerUpperNo", true, bytes({5, 17}), "N", {}},
        Load_case{"AnswerYes", true, bytes({5, 17}) + std::string(10, '\x6D'), "y", {5, 17}},
        Load_case{"AnswerUpperYes", true, bytes({5, 17}), "Y", {5, 17}},
        Load_case{"OtherKeysAndEscIgnored", true, bytes({5}), esc + "xS\r" + down + "y", {5}},
        Load_case{"TwelveEmptySlots", true, twelve_empty, "y", {}},
        Load_case{"ThreeBytes", true, bytes({4, 17, 105}), "y", {4, 17, 105}},
        Load_case{"EmptyFile", true, "", "y", {}},
        Load_case{"TwelveBookmarks",
                  true,
                  bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 105}),
                  "y",
                  {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 105}},
        Load_case{"BytesAfterTheTwelfthUnread",
                  true,
                  bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}),
                  "y",
                  {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        Load_case{"BytesNamingNoPageDropped",
                  true,
                  bytes({5, 0xFF, 17, 106, 0x6D, 9, 0x6C, 0x6E, 0x80}),
                  "y",
                  {5, 17, 9}},
        Load_case{"UsedSlotsAfterAnEmptyOneKept",
                  true,
                  bytes({0x6D, 0x6D, 8, 0x6D, 30}) + std::string(7, '\x6D'),
                  "y",
                  {8, 30}}),
    Case_name());

TEST(LoadQuestionScreen, AsksOnRowEightInInverse) {
    Test_reader t;
    t.pc.put_file(bookmark_file_name, bytes({5}));
    ASSERT_FALSE(run_menu(t));
    const std::string question = "Load existing bookmark file? (y/n)";
    EXPECT_EQ(row_bytes(t.cells(), 8, 24, 23 + static_cast<int>(question.size())), question);
    EXPECT_EQ(row_attributes(t.cells(), 8, 24, 23 + static_cast<int>(question.size())),
              attribute_run(0x70, static_cast<int>(question.size())));
    EXPECT_GOLDEN_SCREEN(t.cells(), "bookmark_menu_load_question");
}

TEST(LoadQuestion, AskedOnlyAtTheFirstOpeningEvenIfTheFileAppearsLater) {
    Test_reader t;
    t.pc.type(esc);
    ASSERT_TRUE(run_menu(t));
    t.pc.put_file(bookmark_file_name, bytes({5, 17}));
    t.pc.type(esc);
    ASSERT_TRUE(run_menu(t));
    EXPECT_EQ(t.pc.keys_left(), 0u);
    EXPECT_EQ(t.reader.bookmark_count, 0);
    EXPECT_EQ(row_bytes(t.cells(), 8, 16, 75), blank_60);
}

TEST(LoadQuestion, NotAskedAgainAfterNo) {
    Test_reader t;
    t.pc.put_file(bookmark_file_name, bytes({5, 17}));
    t.pc.type("n" + esc);
    ASSERT_TRUE(run_menu(t));
    t.pc.type("y" + esc);  // "y" means nothing in the menu
    ASSERT_TRUE(run_menu(t));
    EXPECT_EQ(t.reader.bookmark_count, 0);
}

TEST(LoadQuestion, BookmarksSetAfterLoadingFollowTheLoadedOnes) {
    Test_reader t;
    t.pc.put_file(bookmark_file_name, bytes({5, 200, 17}));
    t.read_page(60);
    t.pc.type("yS" + esc);
    ASSERT_TRUE(run_menu(t));
    EXPECT_EQ(t.reader.bookmarks, slots_of({5, 17, 60}));
    EXPECT_EQ(row_bytes(t.cells(), 12, 16, 75), title_line(60));
}

// --- Failures with the bookmark file -----------------------------------------------------------

struct Failure_case {
    const char* name;
    File_operation operation;
    std::string report;  // "" when nothing is told
    std::vector<int> loaded;
};

void PrintTo(const Failure_case& tested, std::ostream* out) {
    *out << tested.name;
}

class Load_failure : public ::testing::TestWithParam<Failure_case> {};

TEST_P(Load_failure, IsToldAndTheMenuGoesOn) {
    const Failure_case& c = GetParam();
    Test_reader t;
    t.pc.put_file(bookmark_file_name, bytes({5, 17}));
    t.pc.fail(c.operation, bookmark_file_name);
    t.read_page(40);
    // With a report: "y", the key that ends the report, then S and Esc in the menu.
    const bool reported = !c.report.empty();
    t.pc.type(reported ? "y" + esc + "S" + esc : "S" + esc);
    EXPECT_TRUE(run_menu(t));
    EXPECT_EQ(t.pc.keys_left(), 0u) << "the report waits for one key";
    EXPECT_EQ(t.pc.console_text(), c.report);
    if (reported) {
        EXPECT_TRUE(t.pc.cursor_hidden());
    }
    std::vector<int> expected = c.loaded;
    expected.push_back(40);
    EXPECT_EQ(t.reader.bookmarks, slots_of(expected));
    EXPECT_EQ(t.reader.bookmark_count, static_cast<int>(expected.size()));
    EXPECT_EQ(t.pc.file_bytes(bookmark_file_name), bytes({5, 17})) << "the file is untouched";
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, Load_failure,
    ::testing::Values(
        Failure_case{"ExistenceTestFails", File_operation::exists, "", {}},
        Failure_case{
            "OpenFails", File_operation::open_read, file_report("opening ", "BOOKMARK.DAT.  "), {}},
        Failure_case{
            "ReadFails", File_operation::read, file_report("reading ", "BOOKMARK.DAT.  "), {}},
        Failure_case{"CloseFails",
                     File_operation::close,
                     file_report("closing ", "BOOKMARK.DAT.  "),
                     {5, 17}}),
    Case_name());

TEST(LoadFailure, TheReportStandsOnTheBottomRowAndTheMenuStaysInPlace) {
    for (File_operation operation : {File_operation::open_read, File_operation::read}) {
        Test_reader asked;
        asked.pc.put_file(bookmark_file_name, bytes({5, 17}));
        ASSERT_FALSE(run_menu(asked));  // waiting at the question

        Test_reader t;
        t.pc.put_file(bookmark_file_name, bytes({5, 17}));
        t.pc.fail(operation, bookmark_file_name);
        t.pc.type("y");
        ASSERT_FALSE(run_menu(t));  // waiting in the report
        for (int row = 1; row <= 24; ++row) {
            EXPECT_EQ(row_bytes(t.cells(), row), row_bytes(asked.cells(), row)) << "row " << row;
        }
        const std::string report = operation == File_operation::read
                                       ? "Error reading BOOKMARK.DAT.  Press any key to continue."
                                       : "Error opening BOOKMARK.DAT.  Press any key to continue.";
        EXPECT_EQ(row_bytes(t.cells(), 25, 1, static_cast<int>(report.size())), report);

        t.pc.type("xS");  // the report's key, then a bookmark: the list is where it belongs
        ASSERT_FALSE(run_menu(t));
        EXPECT_EQ(row_bytes(t.cells(), 10, 16, 75), title_line(0));
        EXPECT_EQ(char_at(t.cells(), 10, 14), 0xF9);
    }
}

TEST(LoadFailure, ANameThatIsADirectoryCannotBeOpened) {
    Test_reader t;
    t.pc.put_folder(bookmark_file_name);
    t.pc.type("y" + esc + esc);
    EXPECT_TRUE(run_menu(t));
    EXPECT_EQ(t.pc.keys_left(), 0u);
    EXPECT_EQ(t.pc.console_text(), file_report("opening ", "BOOKMARK.DAT.  "));
    EXPECT_EQ(t.reader.bookmarks, slots_of({}));
    EXPECT_EQ(t.reader.bookmark_count, 0);
}

}  // namespace
}  // namespace fenmoor::testing
