// Two readers started in one folder, each saving its bookmarks at its quit: no save drops a
// bookmark that the other saved meanwhile.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "aids/bookmark_file.hpp"
#include "reader/reading_loop.hpp"
#include "support/keys.hpp"
#include "support/started_reader.hpp"
#include "support/test_reader.hpp"

namespace fenmoor::testing {
namespace {

using Slots = std::array<std::uint8_t, bookmark_slots>;

Slots slots_of(const std::vector<int>& pages) {
    Slots slots;
    slots.fill(empty_slot);
    for (std::size_t k = 0; k < pages.size(); ++k) {
        slots[k] = static_cast<std::uint8_t>(pages[k]);
    }
    return slots;
}

std::string file_of(const std::vector<int>& pages) {
    const Slots slots = slots_of(pages);
    return {slots.begin(), slots.end()};
}

struct Merge_case {
    const char* name;
    std::vector<int> own;
    std::string file_now;
    std::string known;
    std::vector<int> merged;
    bool all_fit;
};

void PrintTo(const Merge_case& tested, std::ostream* out) {
    *out << tested.name;
}

class Merging : public ::testing::TestWithParam<Merge_case> {};

TEST_P(Merging, KeepsThisReadersBookmarksFirstThenTheFilesNewOnes) {
    const Merge_case& c = GetParam();
    Slots file_now;
    file_now.fill(empty_slot);
    std::copy(c.file_now.begin(), c.file_now.end(), file_now.begin());
    Slots known;
    known.fill(empty_slot);
    std::copy(c.known.begin(), c.known.end(), known.begin());
    const Merged_bookmarks merged =
        merge_bookmarks(slots_of(c.own), file_now, static_cast<int>(c.file_now.size()), known,
                        static_cast<int>(c.known.size()));
    EXPECT_EQ(merged.slots, slots_of(c.merged));
    EXPECT_EQ(merged.all_fit, c.all_fit);
}

const std::vector<int> twelve = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

INSTANTIATE_TEST_SUITE_P(
    Cases, Merging,
    ::testing::Values(
        Merge_case{"TheOthersNewBookmarkFollows",
                   {5, 17, 0},
                   file_of({5, 17, 30}),
                   file_of({5, 17}),
                   {5, 17, 0, 30},
                   true},
        Merge_case{"OneThisReaderErasedStaysErased",
                   {5},
                   file_of({5, 17, 30}),
                   file_of({5, 17}),
                   {5, 30},
                   true},
        Merge_case{"AllTheFilesWhenThereWasNoFile", {0}, file_of({30, 31}), "", {0, 30, 31}, true},
        Merge_case{"OneThisReaderHasIsNotDoubled", {30}, file_of({30}), "", {30}, true},
        Merge_case{"ShortFileAndBytesThatAreNoPage",
                   {0},
                   std::string("\x1E\xC8\x1F", 3),
                   "",
                   {0, 30, 31},
                   true},
        Merge_case{"WhatDoesNotFitIsTold", twelve, file_of({50, 51}), file_of({}), twelve, false},
        Merge_case{"TheFilesOwnFillTheRest",
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                   file_of({50, 51}),
                   "",
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 50},
                   false}),
    Case_name());

// The other reader's save, made while this one reads: the file changes under it.
struct Other_case {
    const char* name;
    std::optional<std::string> before;  // the file when this reader starts
    std::string this_run;               // from the reading loop: the menu, then Q and answers
    std::string others_file;            // what the other reader saved meanwhile
    std::string saved;
    std::optional<std::string> backup;
};

void PrintTo(const Other_case& tested, std::ostream* out) {
    *out << tested.name;
}

class Another_reader : public ::testing::TestWithParam<Other_case> {};

TEST_P(Another_reader, HasItsBookmarksKeptBySaveAtQuit) {
    const Other_case& c = GetParam();
    Headless_pc pc;
    Reader reader(pc);
    if (c.before) {
        pc.put_file(bookmark_file_name, *c.before);
    }
    start_on(pc, reader);
    const std::size_t quit = c.this_run.find('q');
    pc.type(c.this_run.substr(0, quit));
    EXPECT_THROW(reading_loop(reader), Keys_exhausted);
    pc.put_file(bookmark_file_name, c.others_file);
    pc.type(c.this_run.substr(quit));
    EXPECT_THROW(reading_loop(reader), Program_exit);
    EXPECT_EQ(pc.keys_left(), 0u);
    EXPECT_EQ(pc.console_text(), "");
    EXPECT_EQ(pc.file_bytes(bookmark_file_name), c.saved);
    if (c.backup) {
        EXPECT_EQ(pc.file_bytes(bookmark_backup_name), *c.backup);
    } else {
        EXPECT_FALSE(pc.has_file(bookmark_backup_name));
    }
}

// Twelve S presses on the start page: a full list of this reader's own.
const std::string twelve_here = "byssssssssssss" + esc;

INSTANTIATE_TEST_SUITE_P(
    InOneFolder, Another_reader,
    ::testing::Values(Other_case{"BothLoadedTheSameFile", file_of({5}), "byS" + esc + "qyy",
                                 file_of({5, 30}), file_of({5, 0, 30}), std::nullopt},
                      Other_case{"NoFileAtTheQuestion", std::nullopt, "bS" + esc + "qyy",
                                 file_of({30}), file_of({0, 30}), std::nullopt},
                      Other_case{"UnchangedIsReplaced", file_of({5}), "byEy" + esc + "qyy",
                                 file_of({5}), file_of({}), std::nullopt},
                      Other_case{"NotLoadedIsKeptAsTheBackup", file_of({5}), "bnS" + esc + "qyy",
                                 file_of({5, 30}), file_of({0}), file_of({5, 30})},
                      Other_case{"WhatDoesNotFitIsKeptAsTheBackup", file_of({}),
                                 twelve_here + "qyy", file_of({30}),
                                 file_of(std::vector<int>(12, 0)), file_of({30})}),
    Case_name());

TEST(AnotherReader, BookmarksMergedAtOneSaveAreKeptAtTheNext) {
    Headless_pc pc;
    Reader reader(pc);
    pc.put_file(bookmark_file_name, file_of({5}));
    start_on(pc, reader);
    pc.type("byS" + esc);
    EXPECT_THROW(reading_loop(reader), Keys_exhausted);
    pc.put_file(bookmark_file_name, file_of({5, 30}));
    // A declined quit, then a second one: the second save writes what the first merged in.
    pc.type("qyn");
    EXPECT_THROW(reading_loop(reader), Keys_exhausted);
    EXPECT_EQ(reader.bookmark_count, 3);
    pc.type("qyy");
    EXPECT_THROW(reading_loop(reader), Program_exit);
    EXPECT_EQ(pc.file_bytes(bookmark_file_name), file_of({5, 0, 30}));
}

// A file that could not be loaded is kept as the backup at the first save; a later save that
// cannot read the file back replaces neither it nor that backup, and says which step failed.
TEST(AnotherReader, AFileThatCannotBeReadBackIsNotReplaced) {
    Headless_pc pc;
    Reader reader(pc);
    pc.put_file(bookmark_file_name, file_of({5, 17}));
    start_on(pc, reader);
    pc.fail(File_operation::read, bookmark_file_name);
    pc.type("by" + esc + "S" + esc);  // the load's report takes a key
    EXPECT_THROW(reading_loop(reader), Keys_exhausted);
    pc.heal();
    pc.type("qyn");
    EXPECT_THROW(reading_loop(reader), Keys_exhausted);
    EXPECT_EQ(pc.file_bytes(bookmark_file_name), file_of({0}));
    EXPECT_EQ(pc.file_bytes(bookmark_backup_name), file_of({5, 17}));

    pc.fail(File_operation::read, bookmark_file_name);
    pc.type("bSS" + esc + "qy" + esc + "y");
    try {
        reading_loop(reader);
        ADD_FAILURE() << "the reading loop returned";
    } catch (const Program_exit& exit) {
        EXPECT_EQ(exit.status, exit_save_failed);
    }
    EXPECT_EQ(pc.keys_left(), 0u);
    EXPECT_EQ(pc.file_bytes(bookmark_file_name), file_of({0}));
    EXPECT_EQ(pc.file_bytes(bookmark_backup_name), file_of({5, 17}));
    const std::string report = file_report("reading ", "BOOKMARK.DAT.  ");
    EXPECT_EQ(pc.console_text(), report + report) << "the load's and the second save's";
}

}  // namespace
}  // namespace fenmoor::testing
