// Bookmarks and colours kept between two runs of the whole reader, driven by its keys.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "aids/bookmark_file.hpp"
#include "aids/colour_file.hpp"
#include "reader/reading_loop.hpp"
#include "reader/startup.hpp"
#include "support/keys.hpp"
#include "support/started_reader.hpp"
#include "support/test_reader.hpp"

namespace fenmoor::testing {
namespace {

TEST(KeepingBetweenRuns, ABookmarkAndAColourSavedAtQuitAreBackInTheNextRun) {
    // A colour display found in a 40-column mode: start-up switches it and quitting sets it back.
    const Display_adapter display{2, 1};
    ASSERT_GT(node_table[0].door_count, 0);
    const int page = node_table[0].doors[0].target;
    std::string bookmark_file;
    std::string colour_file;
    {
        Headless_pc pc(display);
        Reader reader(pc);
        start_on(pc, reader);
        ASSERT_EQ(pc.video_mode(), 3);
        // Down and Enter: through the first door. B S Esc: a bookmark there. C D, two Up and three
        // Right, B, Esc: blinking yellow on blue for the doors. Q: save bookmarks, save colours,
        // quit.
        pc.type(down + enter + "bS" + esc + "cD" + repeated(up, 2) + repeated(right, 3) + "B" +
                esc + "qyyy");
        try {
            reading_loop(reader);
        } catch (const Program_exit& exit) {
            EXPECT_EQ(exit.status, 0);
        }
        EXPECT_EQ(pc.keys_left(), 0u);
        EXPECT_EQ(pc.video_mode(), 1) << "the mode found at start-up is back";
        EXPECT_EQ(pc.far_blocks_held(), 0);
        bookmark_file = pc.file_bytes(bookmark_file_name);
        colour_file = pc.file_bytes(colour_file_name);
    }
    EXPECT_EQ(bookmark_file,
              bytes({page, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D}));
    EXPECT_EQ(colour_file, bytes({0x07, 0x9E, 0x4F}));

    Headless_pc pc(display);
    Reader reader(pc);
    pc.put_file(bookmark_file_name, bookmark_file);
    pc.put_file(colour_file_name, colour_file);
    start_on(pc, reader);
    EXPECT_EQ(reader.door_attr, 0x9E);
    // B, yes to loading the file, J and Enter: back on the bookmarked page.
    pc.type(
        "by"
        "J" +
        enter);
    EXPECT_THROW(reading_loop(reader), Keys_exhausted);
    EXPECT_EQ(reader.bookmark_count, 1);
    EXPECT_EQ(reader.bookmarks[0], page);
    EXPECT_EQ(reader.current_node, page);
    EXPECT_EQ(reader.current_text, node_table[page].text_offset);
    EXPECT_EQ(reader.bookmark_jump, 1);
}

TEST(KeepingBetweenRuns, AColourChangedOnAnEarlierVisitIsStillOfferedAtQuit) {
    Headless_pc pc;
    Reader reader(pc);
    start_on(pc, reader);
    // A visit that changes the door colour, a visit that changes nothing, then Q: the colour
    // question comes (no bookmark question, none being set), yes, and yes to quitting.
    pc.type("cD" + up + esc + "c" + esc + "qyy");
    EXPECT_THROW(reading_loop(reader), Program_exit);
    EXPECT_EQ(pc.keys_left(), 0u);
    EXPECT_EQ(pc.file_bytes(colour_file_name), bytes({0x07, 0x6F, 0x4F}));
}

// --- Bookmarks a run did not read, and bookmarks erased ---------------------------------------

const std::string earlier_bookmarks =
    bytes({5, 17, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D});

// This run's bookmarks, on the start page, as the quit sequence saves them.
const std::string start_page_bookmark =
    bytes({0, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D});

struct Unread_case {
    const char* name;
    std::optional<File_operation> fault;  // on bookmark.dat while it is loaded
    std::string load;                     // the bookmark menu, from the reading loop
    std::string quit;                     // from Q to the end
    std::string bookmark_file;
    std::optional<std::string> backup;  // nullopt: no bookmark.bak
};

void PrintTo(const Unread_case& tested, std::ostream* out) {
    *out << tested.name;
}

class Unread_bookmarks : public ::testing::TestWithParam<Unread_case> {};

// B, y to loading (a key for a report when it fails), S, Esc; then, the fault gone, Q and the
// answers.
TEST_P(Unread_bookmarks, AreKeptAsTheBackupBeforeTheyAreReplaced) {
    const Unread_case& c = GetParam();
    Headless_pc pc;
    Reader reader(pc);
    pc.put_file(bookmark_file_name, earlier_bookmarks);
    start_on(pc, reader);
    if (c.fault) {
        pc.fail(*c.fault, bookmark_file_name);
    }
    pc.type(c.load);
    EXPECT_THROW(reading_loop(reader), Keys_exhausted);
    pc.heal();
    pc.type(c.quit);
    EXPECT_THROW(reading_loop(reader), Program_exit);
    EXPECT_EQ(pc.keys_left(), 0u);
    EXPECT_EQ(pc.file_bytes(bookmark_file_name), c.bookmark_file);
    if (c.backup) {
        EXPECT_EQ(pc.file_bytes(bookmark_backup_name), *c.backup);
    } else {
        EXPECT_FALSE(pc.has_file(bookmark_backup_name));
    }
}

INSTANTIATE_TEST_SUITE_P(
    AfterALoad, Unread_bookmarks,
    ::testing::Values(
        Unread_case{"ReadFailed", File_operation::read, "by" + esc + "S" + esc, "qyy",
                    start_page_bookmark, earlier_bookmarks},
        Unread_case{"OpenFailed", File_operation::open_read, "by" + esc + "S" + esc, "qyy",
                    start_page_bookmark, earlier_bookmarks},
        Unread_case{"CloseFailed", File_operation::close, "by" + esc + "S" + esc, "qyy",
                    bytes({5, 17, 0, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D}),
                    earlier_bookmarks},
        // Saved twice: a declined quit, then a second one; the backup is still the earlier file.
        Unread_case{"SavedTwice", File_operation::read, "by" + esc + "S" + esc,
                    "qyn"
                    "qyy",
                    start_page_bookmark, earlier_bookmarks},
        Unread_case{"LoadedWell", std::nullopt, "byS" + esc, "qyy",
                    bytes({5, 17, 0, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D}),
                    std::nullopt},
        // Never loaded: the file this run replaces is kept all the same.
        Unread_case{"NotLoadedByChoice", std::nullopt, "bnS" + esc, "qyy", start_page_bookmark,
                    earlier_bookmarks},
        Unread_case{"NotSaved", File_operation::read, "by" + esc + "S" + esc, "qny",
                    earlier_bookmarks, std::nullopt}),
    Case_name());

TEST(UnreadBookmarks, NotReplacedWhenNoBackupCanBeKept) {
    Headless_pc pc;
    Reader reader(pc);
    pc.put_file(bookmark_file_name, earlier_bookmarks);
    start_on(pc, reader);
    pc.fail(File_operation::read, bookmark_file_name);
    pc.fail(File_operation::copy, bookmark_file_name);
    // The load's report and the save's report each take a key.
    pc.type("by" + esc + "S" + esc + "qy" + esc + "y");
    try {
        reading_loop(reader);
        ADD_FAILURE() << "the reading loop returned";
    } catch (const Program_exit& exit) {
        EXPECT_EQ(exit.status, exit_save_failed);
    }
    EXPECT_EQ(pc.keys_left(), 0u);
    EXPECT_EQ(pc.console_text(), file_report("reading ", "BOOKMARK.DAT.  ") +
                                     file_report("opening ", "BOOKMARK.DAT.  "));
    EXPECT_EQ(pc.file_bytes(bookmark_file_name), earlier_bookmarks);
}

struct Erased_case {
    const char* name;
    bool file_there;
    std::string erase;  // the menu keys that erase every bookmark
    std::string quit;   // the keys from Q on
    std::optional<std::string> bookmark_file;
};

void PrintTo(const Erased_case& tested, std::ostream* out) {
    *out << tested.name;
}

class Erased_bookmarks : public ::testing::TestWithParam<Erased_case> {};

TEST_P(Erased_bookmarks, AreOfferedForSavingWhenAFileHoldsThem) {
    const Erased_case& c = GetParam();
    Headless_pc pc;
    Reader reader(pc);
    if (c.file_there) {
        pc.put_file(bookmark_file_name, earlier_bookmarks);
    }
    start_on(pc, reader);
    pc.type(std::string("b") + (c.file_there ? "y" : "S") + c.erase + esc + c.quit);
    EXPECT_THROW(reading_loop(reader), Program_exit);
    EXPECT_EQ(pc.keys_left(), 0u);
    if (c.bookmark_file) {
        EXPECT_EQ(pc.file_bytes(bookmark_file_name), *c.bookmark_file);
    } else {
        EXPECT_FALSE(pc.has_file(bookmark_file_name));
    }
}

const std::string no_bookmarks(12, '\x6D');

INSTANTIATE_TEST_SUITE_P(
    AllErased, Erased_bookmarks,
    ::testing::Values(Erased_case{"EraseAllThenYes", true, "Ey", "qyy", no_bookmarks},
                      Erased_case{"EraseAllThenNo", true, "Ey", "qny", earlier_bookmarks},
                      Erased_case{"EraseOneByOneThenYes", true, "En" + enter + "En" + enter, "qyy",
                                  no_bookmarks},
                      Erased_case{"NoFileNoQuestion", false, "Ey", "qy", std::nullopt}),
    Case_name());

TEST(ErasedBookmarks, TheQuestionStandsOverAnEmptyList) {
    Headless_pc pc;
    Reader reader(pc);
    pc.put_file(bookmark_file_name, earlier_bookmarks);
    start_on(pc, reader);
    pc.type("byEy" + esc + "q");
    EXPECT_THROW(reading_loop(reader), Keys_exhausted);
    const Cells cells = pc.shown_cells();
    EXPECT_EQ(row_bytes(cells, 8, 30, 50), "Save bookmarks? (y/n)");
    EXPECT_EQ(row_bytes(cells, 10, 16, 75), std::string(60, ' '));
}

}  // namespace
}  // namespace fenmoor::testing
