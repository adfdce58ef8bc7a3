// The quit sequence: which questions it asks, what it saves and how, what it does when a save
// fails, and how it ends the program or goes back to reading.
#include "reader/quit_sequence.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "aids/bookmark_file.hpp"
#include "aids/colour_file.hpp"
#include "reader/startup.hpp"
#include "support/golden_screen.hpp"
#include "support/keys.hpp"
#include "support/test_reader.hpp"

namespace fenmoor::testing {
namespace {

// The three ways a run can stop: quit_reader() came back, it threw Program_exit, or the typed keys
// ran out while it wanted another.
enum class Outcome { returned, exited, waiting };

// Lets a failed comparison print words instead of a bare number.
std::ostream& operator<<(std::ostream& out, Outcome outcome) {
    switch (outcome) {
        case Outcome::returned:
            return out << "returned to reading";
        case Outcome::exited:
            return out << "ended the program";
        case Outcome::waiting:
            return out << "waiting for a key";
    }
    return out;
}

// Runs the quit sequence on the keys typed. An ended program must end with `status`.
template <class Machine>
Outcome run_quit(Basic_test_reader<Machine>& t, const std::string& keys, int status = exit_quit) {
    // Keys are queued before the call, because quit_reader() runs without a pause until it returns
    // or throws.
    t.pc.type(keys);
    try {
        quit_reader(t.reader);
        return Outcome::returned;
    } catch (const Program_exit& exit) {
        EXPECT_EQ(exit.status, status);
        return Outcome::exited;
    } catch (const Keys_exhausted&) {
        // Running out of keys is a result here, not an error: the screen stays as it was at that
        // prompt, so a test can look at it and may call again with more keys.
        return Outcome::waiting;
    }
}

// The names in the machine's folder: a save leaves nothing of its own behind.
std::set<std::string> files_in(const Headless_pc& pc) {
    return pc.file_names();
}

// Twelve bytes, a page number in each slot used and 0x6D in the rest. The byte is written out
// here, so the expected file does not follow a change of the constant in the code. At most 12
// pages fit.
std::string bookmark_bytes(const std::vector<int>& pages) {
    std::string file(12, '\x6D');
    for (std::size_t k = 0; k < pages.size(); ++k) {
        file[k] = static_cast<char>(pages[k]);
    }
    return file;
}

// Differs from the pages the tests save, so a file left alone can be told from one written over.
// The earlier colours below differ from the saved ones in the same way.
const std::string earlier_bookmarks = bookmark_bytes({40, 41, 42});
const std::string earlier_colours = bytes({0x07, 0x60, 0x4F});

// Colours to be saved, with blink on text and the selected door.
void set_saved_colours(Reader& reader) {
    // Three different values, so that two colours saved in each other's place would be noticed.
    // The high bit is the blink: 0x8F is 0x80 with 0x0F.
    reader.text_attr = 0x8F;
    reader.door_attr = 0x1E;
    reader.selected_attr = 0xCF;
}
// What the file must hold after set_saved_colours(): text, door, selected door, one byte each.
const std::string saved_colours = bytes({0x8F, 0x1E, 0xCF});

// --- The stages ----------------------------------------------------------------------------------

struct Stage_case {
    const char* name;
    std::vector<int> bookmarks;
    // Not zero when there are colours to offer; at zero the colour question is left out.
    std::uint16_t colours_changed;
    bool earlier_files;  // both files are there from an earlier run
    // One answer for each question asked, in order, along with keys that a prompt should ignore.
    std::string keys;
    Outcome outcome;
    std::optional<std::string> bookmark_file;  // nullopt: as it was before
    // As with the bookmarks, nullopt means that this file must be as it was before: the earlier
    // bytes, or no file at all.
    std::optional<std::string> colour_file;
};

// GoogleTest uses this to show the parameter; without it a failure would dump the struct's raw
// bytes.
void PrintTo(const Stage_case& tested, std::ostream* out) {
    *out << tested.name;
}

class Quit_stages : public ::testing::TestWithParam<Stage_case> {};

// Checks a whole run at once: how it ended, that the keys came out even, that no error was
// reported, what both files hold and which names are in the folder.
TEST_P(Quit_stages, AskSaveAndEndAsAnswered) {
    const Stage_case& c = GetParam();
    Test_reader t;
    t.set_bookmarks(c.bookmarks);
    t.reader.colours_changed = c.colours_changed;
    set_saved_colours(t.reader);
    if (c.earlier_files) {
        t.pc.put_file(bookmark_file_name, earlier_bookmarks);
        t.pc.put_file(colour_file_name, earlier_colours);
        t.has_seen_bookmark_file(earlier_bookmarks);
    }

    EXPECT_EQ(run_quit(t, c.keys), c.outcome);
    // Catches a question that was not asked, which would leave a key over. A question too many
    // shows up in the outcome instead, as waiting for a key.
    EXPECT_EQ(t.pc.keys_left(), 0u) << "each prompt takes its answer";
    EXPECT_EQ(t.pc.console_text(), "") << "no report";
    // With expected bytes the file must hold exactly those. Without them it must still hold the
    // earlier bytes if there were any, and otherwise must not exist.
    auto expect_file = [&](const char* name, const std::optional<std::string>& expected,
                           const std::string& earlier) {
        if (expected) {
            EXPECT_EQ(t.pc.file_bytes(name), *expected) << name;
        } else if (c.earlier_files) {
            EXPECT_EQ(t.pc.file_bytes(name), earlier) << name << " untouched";
        } else {
            EXPECT_FALSE(t.pc.has_file(name)) << name << " not written";
        }
    };
    expect_file(bookmark_file_name, c.bookmark_file, earlier_bookmarks);
    expect_file(colour_file_name, c.colour_file, earlier_colours);
    // The names are compared as a whole set, so a working file left behind by a save would fail
    // the case even with both real files correct.
    std::set<std::string> expected_names;
    if (c.earlier_files || c.bookmark_file) {
        expected_names.insert(bookmark_file_name);
    }
    if (c.earlier_files || c.colour_file) {
        expected_names.insert(colour_file_name);
    }
    EXPECT_EQ(files_in(t.pc), expected_names);
}

// Begins with page 0, so a zero byte has to be saved as a real bookmark.
const std::vector<int> all_twelve = {0, 9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 105};

// The keys answer the bookmark question, the colour question and the confirmation, in that order,
// with a question left out when there is nothing to save. So "ynY" saves the bookmarks, leaves the
// colours and quits. Saving comes before the confirmation, which is why both files are written in
// BothSavedThenDeclined though the reader goes on. In OtherKeysIgnoredAtEachPrompt the answers are
// Y, N and y; Escape, Enter and the other keys between them count as neither yes nor no.
INSTANTIATE_TEST_SUITE_P(
    Stages, Quit_stages,
    ::testing::Values(
        Stage_case{"NothingToSaveOnlyConfirms", {}, 0, false, "y", Outcome::exited, {}, {}},
        Stage_case{"NothingToSaveDeclined", {}, 0, false, "n", Outcome::returned, {}, {}},
        Stage_case{"BookmarksSaved",
                   {5, 17},
                   0,
                   false,
                   "yy",
                   Outcome::exited,
                   bytes({5, 17, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D}),
                   {}},
        Stage_case{"BookmarksReplaceTheEarlierFile",
                   {5, 17},
                   0,
                   true,
                   "yy",
                   Outcome::exited,
                   bookmark_bytes({5, 17}),
                   {}},
        Stage_case{"TwelveBookmarksSaved",
                   all_twelve,
                   0,
                   false,
                   "Yy",
                   Outcome::exited,
                   bookmark_bytes(all_twelve),
                   {}},
        Stage_case{"BookmarksNotSaved", {5, 17}, 0, true, "ny", Outcome::exited, {}, {}},
        Stage_case{"ColoursSaved", {}, 1, false, "yy", Outcome::exited, {}, saved_colours},
        Stage_case{
            "ColoursReplaceTheEarlierFile", {}, 1, true, "yY", Outcome::exited, {}, saved_colours},
        Stage_case{"ColoursNotSaved", {}, 1, true, "ny", Outcome::exited, {}, {}},
        Stage_case{"BothSaved",
                   {5, 17},
                   1,
                   false,
                   "yyy",
                   Outcome::exited,
                   bookmark_bytes({5, 17}),
                   saved_colours},
        Stage_case{"BothNotSaved", {5, 17}, 1, true, "nnY", Outcome::exited, {}, {}},
        Stage_case{"OnlyColoursSaved", {5, 17}, 1, true, "Nyy", Outcome::exited, {}, saved_colours},
        Stage_case{"OnlyBookmarksSaved",
                   {5, 17},
                   1,
                   true,
                   "ynY",
                   Outcome::exited,
                   bookmark_bytes({5, 17}),
                   {}},
        Stage_case{"BothSavedThenDeclined",
                   {5, 17},
                   1,
                   false,
                   "yyn",
                   Outcome::returned,
                   bookmark_bytes({5, 17}),
                   saved_colours},
        Stage_case{"BothDeclinedThenDeclined", {5, 17}, 1, true, "nnN", Outcome::returned, {}, {}},
        Stage_case{"OtherKeysIgnoredAtEachPrompt",
                   {5},
                   1,
                   false,
                   "x\r" + esc + down + "Y" + "q " + f1 + "N" + "0" + enter + "y",
                   Outcome::exited,
                   bookmark_bytes({5}),
                   {}},
        Stage_case{"ColoursUnchangedAreNotOffered", {}, 0, true, "y", Outcome::exited, {}, {}}),
    Case_name());

TEST(QuitSequence, ADeclinedQuitResetsNothingAndTheNextAsksAgain) {
    Test_reader t;
    t.set_bookmarks({5, 17});
    t.reader.colours_changed = 1;
    ASSERT_EQ(run_quit(t, "yyn"), Outcome::returned);
    // The list and the mark for changed colours stay after a successful save, so the next quit
    // offers both again even though nothing has changed since.
    EXPECT_EQ(t.reader.bookmark_count, 2);
    EXPECT_EQ(t.reader.bookmarks[0], 5);
    EXPECT_EQ(t.reader.colours_changed, 1);
    // The same three questions: a no to each of the first two, then the confirmation.
    EXPECT_EQ(run_quit(t, "nny"), Outcome::exited);
    EXPECT_EQ(t.pc.keys_left(), 0u);
}

TEST(QuitSequence, SavingCopiesTheColoursIntoColourBytes) {
    Test_reader t;
    t.reader.colours_changed = 1;
    set_saved_colours(t.reader);
    // With no bookmarks the first question is the one about colours, and the n declines the quit,
    // so the run returns after the save.
    ASSERT_EQ(run_quit(t, "yn"), Outcome::returned);
    EXPECT_EQ(t.reader.colour_bytes, (std::array<std::uint8_t, 3>{0x8F, 0x1E, 0xCF}));
}

// --- What the prompts look like --------------------------------------------------------------

TEST(QuitScreen, BookmarkQuestionStandsOnTheBookmarkScreenWithTheList) {
    Test_reader t;
    t.set_bookmarks({5});
    // No keys at all, so the run stops at the first question with its screen still up.
    ASSERT_EQ(run_quit(t, ""), Outcome::waiting);
    // Rows and columns count from 1 and both ends are included: 30 to 50 is 21 cells, the length
    // of the question and of the attribute run below.
    EXPECT_EQ(row_bytes(t.cells(), 8, 30, 50), "Save bookmarks? (y/n)");
    EXPECT_EQ(row_attributes(t.cells(), 8, 30, 50), attribute_run(0x70, 21));
    const std::string title = node_table[5].title;
    // The title sits in a field of 60 cells, columns 16 to 75, and the rest of the field must be
    // blank.
    EXPECT_EQ(row_bytes(t.cells(), 10, 16, 75), title + std::string(60 - title.size(), ' '));
    EXPECT_EQ(row_attributes(t.cells(), 10, 16, 15 + static_cast<int>(title.size())),
              attribute_run(0x17, static_cast<int>(title.size())));
    EXPECT_EQ(row_bytes(t.cells(), 11, 16, 75), std::string(60, ' '));
    // Row 11 is the second slot, which has no bookmark: its text is blank, but the mark at column
    // 14 is still drawn.
    EXPECT_EQ(char_at(t.cells(), 11, 14), 0xF9);
    EXPECT_EQ(row_bytes(t.cells(), 23, 26, 54), "Press ESC to continue reading");
    EXPECT_GOLDEN_SCREEN(t.cells(), "quit_save_bookmarks");
}

// Slot k stands on row 10 + k, so the twelfth, k = 11, lands on row 21.
TEST(QuitScreen, TwelveBookmarksFillRowsTenToTwentyOne) {
    Test_reader t(monochrome_display);
    t.set_bookmarks(all_twelve);
    ASSERT_EQ(run_quit(t, ""), Outcome::waiting);
    for (int k = 0; k < 12; ++k) {
        const std::string title = node_table[all_twelve[static_cast<std::size_t>(k)]].title;
        EXPECT_EQ(row_bytes(t.cells(), 10 + k, 16, 15 + static_cast<int>(title.size())), title);
        // A monochrome display takes 0x07 for the titles where the colour display has 0x17; the
        // question keeps 0x70 on both.
        EXPECT_EQ(attribute_at(t.cells(), 10 + k, 16), 0x07) << "monochrome message colour";
    }
    EXPECT_EQ(attribute_at(t.cells(), 8, 30), 0x70);
}

TEST(QuitScreen, ColourQuestionStandsAloneOnAClearedScreen) {
    Test_reader t;
    t.set_bookmarks({5});
    t.reader.colours_changed = 1;
    // The n answers the bookmark question, so the bookmark screen was up just before and has to be
    // gone by now.
    ASSERT_EQ(run_quit(t, "n"), Outcome::waiting);
    EXPECT_EQ(row_bytes(t.cells(), 8, 26, 48), "Save new colours? (y/n)");
    EXPECT_EQ(row_attributes(t.cells(), 8, 26, 48), attribute_run(0x70, 23));
    EXPECT_GOLDEN_SCREEN(t.cells(), "quit_save_colours");
}

TEST(QuitScreen, ConfirmationStandsAloneOnAClearedScreen) {
    // The confirmation is reached by both routes and must give the same golden screen, whatever
    // was shown before it.
    for (bool with_bookmark : {false, true}) {
        SCOPED_TRACE(with_bookmark ? "after the bookmark question" : "at once");
        Test_reader t;
        // One cell in the top left corner: the low byte 0x41 is the letter A, the high byte 0x1E
        // its colours. If the screen were not cleared, the golden comparison would find it.
        t.pc.write_video(colour_video_memory, 0x1E41);  // the page being read
        t.set_bookmarks(with_bookmark ? std::vector<int>{5} : std::vector<int>{});
        ASSERT_EQ(run_quit(t, with_bookmark ? "n" : ""), Outcome::waiting);
        EXPECT_EQ(row_bytes(t.cells(), 8, 23, 58), "Are you sure you want to quit? (y/n)");
        EXPECT_EQ(row_attributes(t.cells(), 8, 23, 58), attribute_run(0x70, 36));
        EXPECT_GOLDEN_SCREEN(t.cells(), "quit_are_you_sure");
    }
}

// --- Ending the program ----------------------------------------------------------------------

TEST(QuitEnd, WithoutAModeChangeOnlyClearsTheScreen) {
    Test_reader t;
    // Zero stands for no mode to set back, so the history must stay empty and the mode remain 3.
    t.reader.startup_mode = 0;
    ASSERT_EQ(run_quit(t, "y"), Outcome::exited);
    EXPECT_TRUE(t.pc.mode_history().empty());
    EXPECT_EQ(t.pc.video_mode(), 3);
    EXPECT_GOLDEN_SCREEN(t.pc.shown_cells(), "cleared");  // the prompt is gone
}

TEST(QuitEnd, SetsBackTheModeFoundAtStartUp) {
    Test_reader t(Display_adapter{2, 1});
    t.reader.startup_mode = 1;
    ASSERT_EQ(run_quit(t, "y"), Outcome::exited);
    // One entry: the mode is set once on the way out, with no other mode set before or after it.
    EXPECT_EQ(t.pc.mode_history(), std::vector<std::uint8_t>{1});
    EXPECT_EQ(t.pc.video_mode(), 1);
}

TEST(QuitEnd, ReleasesTheStoryText) {
    Test_reader t;
    t.reader.story_text = t.pc.allocate_far(1000);
    // Confirms that the block counts as held, so the zero below does mean it was released.
    ASSERT_EQ(t.pc.far_blocks_held(), 1);
    ASSERT_EQ(run_quit(t, "y"), Outcome::exited);
    EXPECT_EQ(t.pc.far_blocks_held(), 0);
}

// The story and the screen are still needed after a declined quit, so the clean-up has to wait
// until the confirmation is answered with yes.
TEST(QuitEnd, ADeclinedQuitKeepsTheStoryTextAndTheMode) {
    Test_reader t;
    t.reader.story_text = t.pc.allocate_far(1000);
    t.reader.startup_mode = 1;
    ASSERT_EQ(run_quit(t, "n"), Outcome::returned);
    EXPECT_EQ(t.pc.far_blocks_held(), 1);
    EXPECT_TRUE(t.pc.mode_history().empty());
}

// --- Saves that fail -------------------------------------------------------------------------

struct Save_failure_case {
    const char* name;
    const char* file;
    // The step at which the save of `file` is made to fail: opening, writing or closing.
    File_operation operation;
    // The full text expected on the console, so a second report or a wrong file name would fail
    // too.
    std::string report;
};

void PrintTo(const Save_failure_case& tested, std::ostream* out) {
    *out << tested.name;
}

class Save_failure : public ::testing::TestWithParam<Save_failure_case> {};

// Both files are saved; one of them fails at one step. The failure is told, one key is awaited,
// the sequence goes on to the end, and the failed file is what an earlier run left.
TEST_P(Save_failure, IsToldAndLeavesTheEarlierFile) {
    const Save_failure_case& c = GetParam();
    Test_reader t;
    t.set_bookmarks({5, 17});
    t.reader.colours_changed = 1;
    set_saved_colours(t.reader);
    t.pc.put_file(bookmark_file_name, earlier_bookmarks);
    t.pc.put_file(colour_file_name, earlier_colours);
    // The earlier colours have no such call; the bookmark file alone is announced to the test
    // reader.
    t.has_seen_bookmark_file(earlier_bookmarks);
    t.pc.fail(c.operation, c.file);
    // Decides where the key for the report goes. If the bookmarks fail it comes right after the
    // first yes: y, n, y, y. If the colours fail it comes after the second: y, y, n, y.
    const bool bookmarks_fail = std::string(c.file) == bookmark_file_name;

    // "n" ends the report: were it taken as an answer, a key would be left over at the end.
    const std::string keys = bookmarks_fail ? "y"
                                              "n"
                                              "y"
                                              "y"
                                            : "y"
                                              "y"
                                              "n"
                                              "y";
    // The program still ends, but with the status for a failed save instead of the ordinary one.
    EXPECT_EQ(run_quit(t, keys, exit_save_failed), Outcome::exited);
    EXPECT_EQ(t.pc.keys_left(), 0u);
    EXPECT_EQ(t.pc.console_text(), c.report);
    // One failure must not hold up the other file: that one has its new bytes, while the failed
    // one keeps the old.
    EXPECT_EQ(t.pc.file_bytes(bookmark_file_name),
              bookmarks_fail ? earlier_bookmarks : bookmark_bytes({5, 17}));
    EXPECT_EQ(t.pc.file_bytes(colour_file_name), bookmarks_fail ? saved_colours : earlier_colours);
    // A failed save must clear away what it began, so no third name may be left.
    EXPECT_EQ(files_in(t.pc), (std::set<std::string>{bookmark_file_name, colour_file_name}));
}

// The file name as the report prints it, in capitals, with the full stop and two blanks that
// follow it.
const std::string bookmark_piece = "BOOKMARK.DAT.  ";
const std::string colour_piece = "REED.CFG.  ";

// Both files at each of the three steps. Write and close fail after an open that worked, and the
// earlier bytes must still be there, so a save that emptied the old file on opening would not
// pass.
INSTANTIATE_TEST_SUITE_P(
    EachStep, Save_failure,
    ::testing::Values(Save_failure_case{"BookmarkOpen", bookmark_file_name,
                                        File_operation::open_write,
                                        file_report("opening ", bookmark_piece)},
                      Save_failure_case{"BookmarkWrite", bookmark_file_name, File_operation::write,
                                        file_report("writing ", bookmark_piece)},
                      Save_failure_case{"BookmarkClose", bookmark_file_name, File_operation::close,
                                        file_report("closing ", bookmark_piece)},
                      Save_failure_case{"ColourOpen", colour_file_name, File_operation::open_write,
                                        file_report("opening ", colour_piece)},
                      Save_failure_case{"ColourWrite", colour_file_name, File_operation::write,
                                        file_report("writing ", colour_piece)},
                      Save_failure_case{"ColourClose", colour_file_name, File_operation::close,
                                        file_report("closing ", colour_piece)}),
    Case_name());

// Stops one reader at the question and another in the report, then compares the two screens row by
// row.
TEST(SaveFailure, TheReportStandsOnTheBottomRowOverTheBookmarkScreen) {
    Test_reader asked;
    asked.set_bookmarks({5});
    ASSERT_EQ(run_quit(asked, ""), Outcome::waiting);

    Test_reader t;
    t.set_bookmarks({5});
    t.pc.fail(File_operation::open_write, bookmark_file_name);
    ASSERT_EQ(run_quit(t, "y"), Outcome::waiting);  // waiting in the report
    // Rows 1 to 24 must match the screen with the question, so the report may neither clear nor
    // scroll it; row 25 is the report's own.
    for (int row = 1; row <= 24; ++row) {
        EXPECT_EQ(row_bytes(t.cells(), row), row_bytes(asked.cells(), row)) << "row " << row;
    }
    const std::string report = "Error opening BOOKMARK.DAT.  Press any key to continue.";
    EXPECT_EQ(row_bytes(t.cells(), 25, 1, static_cast<int>(report.size())), report);
}

TEST(SaveFailure, AReportHidesTheCursorAgain) {
    Test_reader t;
    t.set_bookmarks({5});
    t.pc.fail(File_operation::open_write, bookmark_file_name);
    ASSERT_EQ(run_quit(t, "y"), Outcome::waiting);  // waiting in the report
    // Looked at while the report still waits for its key, so the cursor has to be hidden before
    // that wait and not after it.
    EXPECT_TRUE(t.pc.cursor_hidden());
}

TEST(SaveFailure, ABookmarkFileThatCannotBeCreatedStillLetsTheUserQuit) {
    Test_reader t;
    t.set_bookmarks({5});
    t.reader.colours_changed = 1;
    // A folder under the file's name keeps the file from being created. It stays in place for the
    // whole test, unlike a fault that heal() takes away.
    t.pc.put_folder(bookmark_file_name);
    // Escape ends the report, like other keys, and is not taken as an answer to the next question.
    ASSERT_EQ(run_quit(t, "y" + esc), Outcome::waiting);
    EXPECT_EQ(t.pc.console_text(), file_report("opening ", bookmark_piece));
    EXPECT_EQ(row_bytes(t.cells(), 8, 26, 48), "Save new colours? (y/n)")
        << "the colour stage follows";
    EXPECT_GOLDEN_SCREEN(t.cells(), "quit_save_colours");  // on a cleared screen
    // The second quit saves nothing, so the failure from the first still decides the status.
    EXPECT_EQ(run_quit(t, "nny", exit_save_failed), Outcome::exited)
        << "a new Q asks again and can end";
}

TEST(SaveFailure, EndsWithItsOwnStatusUnlessALaterSaveMadeItGood) {
    struct Case {
        const char* name;
        // Two answers are enough, since the colours are unchanged and the second question is
        // already the confirmation.
        std::string second_quit;  // the answers at the second Q, after a declined first one
        int status;
    };
    // The reader remembers the failure after a declined quit. A later save that works clears it
    // and the status is exit_quit; answering no to saving leaves it standing.
    const Case cases[] = {
        {"saved the second time", "yy", exit_quit},
        {"not saved the second time", "ny", exit_save_failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Test_reader t;
        t.set_bookmarks({5});
        t.pc.put_file(bookmark_file_name, earlier_bookmarks);
        t.pc.fail(File_operation::open_write, bookmark_file_name);
        // Yes to saving, a key for the report, no to quitting.
        ASSERT_EQ(run_quit(t, "yxn"), Outcome::returned);
        // Takes the fault away, so the second attempt can write the file.
        t.pc.heal();
        EXPECT_EQ(run_quit(t, c.second_quit, c.status), Outcome::exited);
        EXPECT_EQ(t.pc.keys_left(), 0u);
    }
}

// A machine that stops in the middle of a write, as when the power goes.
struct Power_cut {};
// Passes on the first half of a write and then throws, so some bytes do reach the machine before
// it stops.
class Power_cut_pc : public Headless_pc {
  public:
    using Headless_pc::Headless_pc;
    int write_file(int handle, const void* buffer, std::uint16_t count) override {
        // Whole-number division: a count of 12 writes 6 bytes, a count of 3 writes 1.
        Headless_pc::write_file(handle, buffer, static_cast<std::uint16_t>(count / 2));
        throw Power_cut{};
    }
};

TEST(SaveFailure, ASaveCutOffMidWriteLeavesTheEarlierFile) {
    for (const char* name : {bookmark_file_name, colour_file_name}) {
        // A new machine for each file, because the throw leaves the quit sequence in the middle of
        // a save.
        Basic_test_reader<Power_cut_pc> t;
        t.set_bookmarks({5, 17});
        t.reader.colours_changed = 1;
        set_saved_colours(t.reader);
        t.pc.put_file(bookmark_file_name, earlier_bookmarks);
        t.pc.put_file(colour_file_name, earlier_colours);
        const bool bookmarks = std::string(name) == bookmark_file_name;
        // One y reaches the bookmark save. For the colours the bookmark question is first answered
        // with n, so that the first write is the one to the colour file.
        t.pc.type(bookmarks ? "y" : "ny");
        // Calls quit_reader() directly because run_quit() catches the end of the program and
        // missing keys but not a Power_cut.
        EXPECT_THROW(quit_reader(t.reader), Power_cut);
        // Half of the new bytes were written somewhere, yet both names still give the earlier
        // contents, so the old file may be replaced only after the new one has been written in
        // full.
        EXPECT_EQ(t.pc.file_bytes(bookmark_file_name), earlier_bookmarks) << name;
        EXPECT_EQ(t.pc.file_bytes(colour_file_name), earlier_colours) << name;
    }
}

}  // namespace
}  // namespace fenmoor::testing
