/*
 * Runs the line-by-line reader from start to end on a headless machine, with a scripted console
 * giving the answers and collecting the output. The pages expected are built from the same story
 * bytes and node table, so most tests compare sequences of node numbers instead of text. Bookmark
 * tests also look at the bytes left in bookmark.dat, and the failure tests set a fault on the
 * machine before the run. The machine lives as long as one test, so files carry over from run to
 * run within it, while each run gets a new console.
 */
#include "reader/plain_reading.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "page/page_decoder.hpp"
#include "reader/plain_page.hpp"
#include "seam/exit_status.hpp"
#include "support/test_reader.hpp"

namespace fenmoor {
namespace {

using testing::built_story_file;

// The first line the reader writes, compared as a whole, so a change of wording there has to be
// made here too.
constexpr char commands[] =
    "Type a door's number to go through it, b to go back, h for the start page, r to read the "
    "page again, s to keep a bookmark, l to list them, j and a number to go to one, ? for help, "
    "q to quit.";

// A console that answers from a script of lines and keeps every line written.
class Scripted_console : public Line_console {
  public:
    explicit Scripted_console(std::vector<std::string> answers)
        : answers_(answers.begin(), answers.end()) {}

    void write_line(std::string_view line) override { written.emplace_back(line); }
    // Gives the answers in order and then nullopt, which the reader takes as the end of its input.
    // The prompt is counted before the check, so the request that finds no answer counts as well.
    std::optional<std::string> read_line(std::string_view prompt) override {
        EXPECT_EQ(prompt, "> ");
        ++prompts;
        if (answers_.empty()) {
            return std::nullopt;
        }
        std::string answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    // Tells how many answers were not asked for, which shows where the reader stopped.
    std::size_t answers_left() const { return answers_.size(); }

    // Lines as they were written, one element to each write_line call, for the tests to read after
    // the run.
    std::vector<std::string> written;
    int prompts = 0;

  private:
    std::deque<std::string> answers_;
};

// The machine starts with a good story file; tests that need bookmarks or faults add them before
// they call read().
class Plain_reading : public ::testing::Test {
  protected:
    Plain_reading() { pc.put_file("marshlnd.htx", built_story_file()); }

    // Runs the plain reader over `answers`; returns what it wrote.
    std::vector<std::string> read(std::vector<std::string> answers) {
        // Kept in the fixture and not in a local, so a test can ask for prompts and answers left
        // after the run.
        console = std::make_unique<Scripted_console>(std::move(answers));
        run_plain_reader(pc, *console);
        return console->written;
    }

    // What the plain reader writes for `node`: a blank line, the title, a blank line, the page's
    // lines, a blank line and the doors, each word without the marks it carries on the page.
    static const std::vector<std::string>& page_block(int node) {
        // Built at the first call and kept for the rest of the program, because it decodes the
        // whole story and pages_shown() asks for a block very often. The reference returned stays
        // good for the same reason.
        static const std::vector<std::vector<std::string>> blocks = [] {
            const std::string story = built_story_file();
            // A view into `story`, so it is used only inside this lambda, while the string is
            // alive.
            const std::span bytes(reinterpret_cast<const std::uint8_t*>(story.data()),
                                  story.size());
            std::vector<std::vector<std::string>> all;
            for (const Node& shown : node_table) {
                Page_text page{};
                decode_page(bytes, shown.text_offset, page);
                std::vector<std::string> block = {"", shown.title, ""};
                // Goes through the same plain_page_lines() that the page tests check on its own,
                // so these tests are about which page comes when, not about how its lines are
                // formed.
                for (const std::string& line : plain_page_lines(page, shown.title)) {
                    block.push_back(line);
                }
                block.emplace_back("");
                block.emplace_back(shown.door_count == 0 ? "The branch ends here." : "Doors:");
                for (int door = 0; door < shown.door_count; ++door) {
                    std::string word = door_words[shown.first_word + door];
                    // Cuts the marks at the end, then those at the start; marks inside a word
                    // stay. So "-fen's," becomes "fen's". A word of marks alone ends up empty:
                    // find_last_not_of gives npos, and npos + 1 wraps to 0.
                    word.erase(word.find_last_not_of("',\"-") + 1);
                    word.erase(0, word.find_first_not_of("',\"-"));
                    block.push_back(std::to_string(door + 1) + " " + word);
                }
                all.push_back(std::move(block));
            }
            return all;
        }();
        return blocks[static_cast<std::size_t>(node)];
    }

    // The nodes whose whole blocks `written` shows, in order.
    static std::vector<int> pages_shown(const std::vector<std::string>& written) {
        std::vector<int> shown;
        // Tries each line as the blank that opens a block. The title is the line after it, hence
        // the bound of at + 1.
        for (std::size_t at = 0; at + 1 < written.size(); ++at) {
            for (int node = 0; node < node_total; ++node) {
                const auto& block = page_block(node);
                // The title is compared first as a cheap test, and the size check keeps std::equal
                // from reading past the end of `written`. A page cut short is therefore not
                // counted.
                if (written[at + 1] == block[1] && at + block.size() <= written.size() &&
                    std::equal(block.begin(), block.end(),
                               written.begin() + static_cast<std::ptrdiff_t>(at))) {
                    shown.push_back(node);
                    break;
                }
            }
        }
        return shown;
    }

    // The first node in table order that has no doors, or -1 if there is none; the caller checks
    // for that before using it as an index.
    static int end_of_branch() {
        for (int node = 0; node < node_total; ++node) {
            if (node_table[node].door_count == 0) {
                return node;
            }
        }
        return -1;
    }

    Headless_pc pc;
    std::unique_ptr<Scripted_console> console;
};

TEST_F(Plain_reading, StartsWithTheCommandsAndTheStartPageThenEndsAtTheEndOfInput) {
    const auto written = read({});
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written[0], commands);
    const auto start = page_block(0);
    // Everything after the commands must be the start page's block and nothing more, so the end of
    // input adds no farewell line.
    EXPECT_EQ(std::vector<std::string>(written.begin() + 1, written.end()), start);
    EXPECT_EQ(start[1], node_table[0].title);
    // One prompt: the one that met the end of input. The reader must not ask again after it.
    EXPECT_EQ(console->prompts, 1);
    // The far memory taken during the run has been given back by the time the reader returns.
    EXPECT_EQ(pc.far_blocks_held(), 0);
}

TEST_F(Plain_reading, DoorsBackAndHomeGoWhereTheFullScreenReaderGoes) {
    const Node& start = node_table[0];
    // Doors are typed from 1 but stored from 0, so the answer "2" leads through doors[1].
    const int first = start.doors[1].target;
    const int second = node_table[first].doors[0].target;
    const auto written = read({"2", "1", "b", "1", "h", "r"});
    // After the start page: 2 goes to first, 1 to second, b back to first, 1 to second again, h to
    // the start page, and r writes that page once more.
    EXPECT_EQ(pages_shown(written), (std::vector<int>{0, first, second, first, second, 0, 0}));
}

TEST_F(Plain_reading, CommandsTakeEitherCaseAndBlanksAroundThem) {
    const int first = node_table[0].doors[0].target;
    // Leading zeros do not matter: "0001" and "001" are both door 1. A tab before the number and a
    // carriage return after it are dropped like blanks.
    const auto written = read({"  1 ", "B", "\t1\r", "b", "0001", "b", "001", "H"});
    EXPECT_EQ(pages_shown(written), (std::vector<int>{0, first, 0, first, 0, first, 0, first, 0}));
}

TEST_F(Plain_reading, WhatCannotBeDoneIsSaidAndThePageStays) {
    struct Case {
        const char* name;
        std::vector<std::string> answers;
        std::string said;
    };
    // One rule: a line of digits is a door's number, however written; anything else that is no
    // command gets one short line.
    const std::string what_to_type = "Type a door's number, b, h, r, s, l, j and a number, ? or q.";
    // The expected lines rest on the start page having four doors. The longest number has 20
    // digits and is more than 64 bits can hold, yet it must get the same answer as 5, so a number
    // too big to convert still counts as a door's number.
    const Case cases[] = {
        {"back from the start page", {"b"}, "This is the start page; no page is above it."},
        {"door 0", {"0"}, "This page has doors 1 to 4."},
        {"door 000", {"000"}, "This page has doors 1 to 4."},
        {"no such door", {"5"}, "This page has doors 1 to 4."},
        {"a three-digit number", {"999"}, "This page has doors 1 to 4."},
        {"a long number", {"1000"}, "This page has doors 1 to 4."},
        {"a very long number", {"99999999999999999999"}, "This page has doors 1 to 4."},
        {"an empty line", {""}, what_to_type},
        {"a line of blanks", {"  \t"}, what_to_type},
        {"a word", {"road"}, what_to_type},
        {"an unknown letter", {"x"}, what_to_type},
        {"a door with a sign", {"+1"}, what_to_type},
        {"a number and a word", {"1 road"}, what_to_type},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto written = read(c.answers);
        EXPECT_EQ(written.back(), c.said);
        // The start page shows once, so a refusal must not write the page again.
        EXPECT_EQ(pages_shown(written), std::vector<int>{0});
    }
}

TEST_F(Plain_reading, AnEndOfABranchSaysSoAndTakesNoDoor) {
    const int end = end_of_branch();
    ASSERT_GE(end, 0);
    std::vector<std::string> path;
    // Climbs from the end to the start page by parents, noting at each step which of the parent's
    // doors leads down to the node. Each step goes in at the front, because the climb runs against
    // the order of typing. It needs a parent to have one door to the child, as a second match
    // would add a second answer.
    for (int node = end; node != 0; node = node_table[node].parent) {
        const Node& parent = node_table[node_table[node].parent];
        for (int door = 0; door < parent.door_count; ++door) {
            if (parent.doors[door].target == node) {
                path.insert(path.begin(), std::to_string(door + 1));
            }
        }
    }
    // There is no door 1 on this page, so the answer brings the refusal checked below as the last
    // line.
    path.push_back("1");
    const auto written = read(path);
    EXPECT_EQ(pages_shown(written).back(), end);
    EXPECT_EQ(written.back(), "This branch ends here: b goes back, h to the start page.");
    const auto block = page_block(end);
    EXPECT_EQ(block.back(), "The branch ends here.");
}

TEST_F(Plain_reading, HelpListsTheCommandsAndSaysWhereTheReaderIs) {
    const auto written = read({"1", "?"});
    const std::string last = written.back();
    // Help closes by naming the page the reader is on. Door 1 was taken first, so a reader that
    // named the start page regardless would fail.
    EXPECT_EQ(last, std::string("You are reading \"") +
                        node_table[node_table[0].doors[0].target].title + "\".");
    const char* const help_lines[] = {
        "  1, 2, ...  go through that door",
        "  b          back to the page above",
        "  s          keep this page as a bookmark, at once (up to 12, in bookmark.dat)",
        "  l          list the bookmarks, numbered",
        "  j 2        go to bookmark 2",
        "  q          quit; so does the end of the input",
    };
    // Each line is looked for on its own, so their order and the lines between them are left open.
    for (const char* command : help_lines) {
        EXPECT_NE(std::find(written.begin(), written.end(), command), written.end()) << command;
    }
}

TEST_F(Plain_reading, QuitReadsNoFurther) {
    const auto written = read({"q", "1", "1"});
    EXPECT_EQ(pages_shown(written), std::vector<int>{0});
    // Both answers after q are still in the script.
    EXPECT_EQ(console->answers_left(), 2u);
    EXPECT_EQ(pc.far_blocks_held(), 0);
}

// Sets the same fault on two machines, starts the full-screen reader on one and the plain reader
// on the other, and compares exit status and console text. Here the plain reader ends by throwing
// Program_exit, whereas an ordinary end returns its status.
TEST_F(Plain_reading, AStoryFileThatCannotBeUsedEndsItAsItEndsTheFullScreenReader) {
    struct Case {
        const char* name;
        void (*arrange)(Headless_pc&);
    };
    const Case cases[] = {
        {"missing", [](Headless_pc& machine) { machine.remove_file("marshlnd.htx"); }},
        {"cut short",
         [](Headless_pc& machine) {
             machine.put_file("marshlnd.htx", built_story_file().substr(0, 100));
         }},
        {"no memory", [](Headless_pc& machine) { machine.fail_allocation(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::Test_reader full_screen(colour_display, testing::Begin::at_start);
        c.arrange(full_screen.pc);
        // Stays -1 if start() returns without ending the program, so the comparison below would
        // not pass by accident on a real status.
        int full_screen_status = -1;
        try {
            full_screen.start();
        } catch (const Program_exit& exit) {
            full_screen_status = exit.status;
        }

        Headless_pc plain_pc;
        plain_pc.put_file("marshlnd.htx", built_story_file());
        c.arrange(plain_pc);
        Scripted_console plain_console({"1"});
        try {
            run_plain_reader(plain_pc, plain_console);
            ADD_FAILURE() << "the plain reader did not end the program";
        } catch (const Program_exit& exit) {
            EXPECT_EQ(exit.status, full_screen_status);
        }
        EXPECT_EQ(plain_pc.console_text(), full_screen.pc.console_text());
        // Two empty texts would be equal too, so this makes sure that something was reported.
        EXPECT_FALSE(plain_pc.console_text().empty());
        // Not even the line of commands may appear, which means the story has to be loaded before
        // the first line is written.
        EXPECT_TRUE(plain_console.written.empty());
    }
}

// The bookmark file's 12 bytes for bookmarks on `pages`.
std::string bookmark_bytes(const std::vector<int>& pages) {
    // Slots without a bookmark hold empty_slot: for {5, 17} the bytes are 5, 17 and ten of those.
    // `pages` may have at most 12 entries, since the loop does not check.
    std::string bytes(12, static_cast<char>(empty_slot));
    for (std::size_t slot = 0; slot < pages.size(); ++slot) {
        bytes[slot] = static_cast<char>(pages[slot]);
    }
    return bytes;
}

bool says(const std::vector<std::string>& written, const std::string& line) {
    return std::find(written.begin(), written.end(), line) != written.end();
}

TEST_F(Plain_reading, SKeepsTheBookmarkAtOnceLListsThemAndJGoesToOne) {
    const int first = node_table[0].doors[0].target;
    const auto written = read({"1", "s", "h", "s", "l", "j 1"});
    // Page 0 is a bookmark like others, so a zero byte is a kept start page and not an empty slot.
    EXPECT_EQ(pc.file_bytes("bookmark.dat"), bookmark_bytes({first, 0}));
    EXPECT_TRUE(says(written, std::string("Kept as bookmark 1: ") + node_table[first].title + "."));
    EXPECT_TRUE(says(written, std::string("Kept as bookmark 2: ") + node_table[0].title + "."));
    const auto listed = std::find(written.begin(), written.end(), "Bookmarks:");
    ASSERT_NE(listed, written.end());
    // The two entries come right below the heading, in the order they were kept and with the
    // numbers that j takes.
    EXPECT_EQ(std::vector<std::string>(listed + 1, listed + 3),
              (std::vector<std::string>{std::string("1 ") + node_table[first].title,
                                        std::string("2 ") + node_table[0].title}));
    // s and l write no page, so only the start, door 1, h and j 1 show up here.
    EXPECT_EQ(pages_shown(written), (std::vector<int>{0, first, 0, first}));
    EXPECT_EQ(console->answers_left(), 0u);
}

TEST_F(Plain_reading, TheFirstBookmarkCommandLoadsTheFileAndASaveKeepsWhatItHeld) {
    struct Case {
        const char* name;
        std::vector<std::string> answers;
        std::vector<int> saved;
    };
    const int first = node_table[0].doors[0].target;
    // Each way in must load 5 and 17 before anything is added; a save from a list still empty
    // would overwrite them. In the last case j 2 goes to page 17 and s keeps it again, so a page
    // may stand in the list twice.
    const Case cases[] = {
        {"l first", {"l", "1", "s"}, {5, 17, first}},
        {"s first", {"1", "s"}, {5, 17, first}},
        {"j first", {"j 2", "s"}, {5, 17, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written afresh for each case, because the run before has saved over it.
        pc.put_file("bookmark.dat", bookmark_bytes({5, 17}));
        const auto written = read(c.answers);
        EXPECT_EQ(pc.file_bytes("bookmark.dat"), bookmark_bytes(c.saved));
        EXPECT_EQ(pc.console_text(), "");
    }
}

TEST_F(Plain_reading, AFullListSaysSoAndTheFileStaysAsItWas) {
    const std::vector<int> twelve = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    pc.put_file("bookmark.dat", bookmark_bytes(twelve));
    // The start page would be the thirteenth bookmark.
    const auto written = read({"s"});
    EXPECT_EQ(written.back(), "The list of 12 bookmarks is full, so this page was not added.");
    EXPECT_EQ(pc.file_bytes("bookmark.dat"), bookmark_bytes(twelve));
}

TEST_F(Plain_reading, WhatJCannotDoIsSaid) {
    struct Case {
        const char* name;
        std::vector<int> saved;  // nothing saved when empty
        std::string command;
        std::string said;
    };
    const std::string two = "The bookmarks are 1 to 2: j and a number goes to one, l lists them.";
    // The range named follows the number of bookmarks, with wordings of their own for none and for
    // one. "J0" also shows that the number needs no blank before it.
    const Case cases[] = {
        {"no bookmarks", {}, "j 1", "No bookmarks yet: s keeps this page as one."},
        {"no bookmarks to list", {}, "l", "No bookmarks yet: s keeps this page as one."},
        {"no number", {5, 17}, "j", two},
        {"beyond the last", {5, 17}, "j 3", two},
        {"bookmark 0", {5, 17}, "J0", two},
        {"not a number", {5, 17}, "j two", two},
        {"one bookmark", {5}, "j 2", "There is one bookmark: j 1 goes to it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The machine keeps the file from case to case, so it goes first. Removing a file that is
        // not there is no error, and a case with nothing saved then runs without any file.
        std::filesystem::remove(pc.directory() / "bookmark.dat");
        if (!c.saved.empty()) {
            pc.put_file("bookmark.dat", bookmark_bytes(c.saved));
        }
        const auto written = read({c.command});
        EXPECT_EQ(written.back(), c.said);
        EXPECT_EQ(pages_shown(written), std::vector<int>{0});
    }
}

TEST_F(Plain_reading, AFailedSaveIsReportedAsTheFullScreenReportsItAndEndsWithItsStatus) {
    pc.put_file("bookmark.dat", bookmark_bytes({5}));
    pc.fail(File_operation::open_write, "bookmark.dat");
    pc.type("\r");  // the key the report waits for
    // Set up by hand instead of through read(), which drops the status that run_plain_reader()
    // returns.
    console = std::make_unique<Scripted_console>(std::vector<std::string>{"s"});
    EXPECT_EQ(run_plain_reader(pc, *console), exit_save_failed);
    EXPECT_EQ(pc.console_text(), testing::file_report("opening ", "BOOKMARK.DAT.  "));
    // The bookmark counts for this reading even though the save failed: 5 was loaded as number 1,
    // so this page is number 2.
    EXPECT_EQ(console->written.back(),
              std::string("Kept as bookmark 2 for this reading, but not saved: ") +
                  node_table[0].title + ".");
    EXPECT_EQ(pc.file_bytes("bookmark.dat"), bookmark_bytes({5}));

    // A later save that works makes it good.
    pc.heal();
    // A new run starts from the file, which still holds 5 alone. The two s commands each add page
    // 0, giving 5, 0, 0, and with no failed save in this run the status is the ordinary one.
    console = std::make_unique<Scripted_console>(std::vector<std::string>{"s", "l", "s"});
    EXPECT_EQ(run_plain_reader(pc, *console), exit_quit);
    EXPECT_EQ(pc.file_bytes("bookmark.dat"), bookmark_bytes({5, 0, 0}));
}

}  // namespace
}  // namespace fenmoor
