#include "reader/startup.hpp"

#include <gtest/gtest.h>

#include "aids/help_pages.hpp"
#include "support/golden_screen.hpp"
#include "support/test_reader.hpp"

namespace fenmoor {
namespace {

using testing::Reader_fixture;
using testing::row_text;

TEST(Snow_check_option, OnlyAPieceOfTheOptionTextAsFirstArgumentTurnsItOn) {
    struct Case {
        std::vector<const char*> argv;
        bool on;
    };
    const Case cases[] = {
        {{"fenmoor"}, false},
        {{"fenmoor", "-s"}, true},
        {{"fenmoor", "/S"}, true},
        {{"fenmoor", "s"}, true},
        {{"fenmoor", "S s"}, true},
        {{"fenmoor", "-s-S/s/S s S"}, true},
        {{"fenmoor", "-x"}, false},
        {{"fenmoor", "--snow"}, false},
        {{"fenmoor", "-s-S/s/S s S "}, false},
        {{"fenmoor", "x", "-s"}, false},  // only the first argument counts
        {{"fenmoor", "--help"}, false},
        {{"fenmoor", "--version"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.size() > 1 ? c.argv[1] : "(none)");
        EXPECT_EQ(asks_for_snow_check(static_cast<int>(c.argv.size()), c.argv.data()), c.on);
    }
}

using Startup = Reader_fixture;
using testing::Begin;
using testing::Test_reader;

// Runs start-up expecting the program to end with `status`; returns what it wrote.
std::string start_expecting_exit(Test_reader& run, int status) {
    try {
        run.start();
    } catch (const Program_exit& exit) {
        EXPECT_EQ(exit.status, status);
        return run.pc.console_text();
    }
    ADD_FAILURE() << "start-up did not end the program";
    return "";
}

TEST_F(Startup, StoryFileFailuresAreFatalBeforeTheScreenChanges) {
    struct Case {
        const char* name;
        void (*arrange)(Headless_pc&);
        const char* message;
        int status;
    };
    const Case cases[] = {
        {"missing", [](Headless_pc& machine) { machine.remove_file("marshlnd.htx"); },
         "\nError opening MARSHLND.HTX\n", exit_story_file},
        {"cannot open",
         [](Headless_pc& machine) { machine.fail(File_operation::open_read, "marshlnd.htx"); },
         "\nError opening MARSHLND.HTX\n", exit_story_file},
        {"no length",
         [](Headless_pc& machine) { machine.fail(File_operation::length, "marshlnd.htx"); },
         "\nError reading MARSHLND.HTX\n", exit_story_file},
        {"65280 bytes",
         [](Headless_pc& machine) { machine.put_file("marshlnd.htx", std::string(65280, 'x')); },
         "\nMARSHLND.HTX has been corrupted.\n", exit_story_file},
        {"no memory", [](Headless_pc& machine) { machine.fail_allocation(); },
         "\nError allocating memory for MARSHLND.HTX\n", exit_memory},
        {"cannot read",
         [](Headless_pc& machine) { machine.fail(File_operation::read, "marshlnd.htx"); },
         "\nError reading MARSHLND.HTX\n", exit_story_file},
        {"cannot close",
         [](Headless_pc& machine) { machine.fail(File_operation::close, "marshlnd.htx"); },
         "\nError closing MARSHLND.HTX\n", exit_story_file},
        {"empty", [](Headless_pc& machine) { machine.put_file("marshlnd.htx", ""); },
         "\nMARSHLND.HTX has been corrupted.\n", exit_story_file},
        {"cut short",
         [](Headless_pc& machine) {
             std::string story = testing::built_story_file();
             machine.put_file("marshlnd.htx", story.substr(0, story.size() - 1));
         },
         "\nMARSHLND.HTX has been corrupted.\n", exit_story_file},
        {"one byte more",
         [](Headless_pc& machine) {
             machine.put_file("marshlnd.htx", testing::built_story_file() + "\n");
         },
         "\nMARSHLND.HTX has been corrupted.\n", exit_story_file},
        {"a byte of a page changed",
         [](Headless_pc& machine) {
             std::string story = testing::built_story_file();
             story[node_table[40].text_offset + 30] ^= 0x20;
             machine.put_file("marshlnd.htx", story);
         },
         "\nMARSHLND.HTX has been corrupted.\n", exit_story_file},
        {"a NUL inside a page",
         [](Headless_pc& machine) {
             std::string story = testing::built_story_file();
             story[node_table[5].text_offset + 100] = '\0';
             machine.put_file("marshlnd.htx", story);
         },
         "\nMARSHLND.HTX has been corrupted.\n", exit_story_file},
        {"two bytes swapped",
         [](Headless_pc& machine) {
             std::string story = testing::built_story_file();
             std::swap(story[1000], story[1001]);
             machine.put_file("marshlnd.htx", story);
         },
         "\nMARSHLND.HTX has been corrupted.\n", exit_story_file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Test_reader run(colour_display, Begin::at_start);
        c.arrange(run.pc);
        EXPECT_EQ(start_expecting_exit(run, c.status), c.message);
        // A story failure ends the program before the display is touched.
        EXPECT_TRUE(run.pc.mode_history().empty());
        EXPECT_FALSE(run.pc.cursor_hidden());
        EXPECT_EQ(run.pc.cells_written(), 0u);
    }
}

TEST_F(Startup, AStoryFileJustUnderTheLimitIsReadWholeButIsNotTheOneTheReaderWasBuiltWith) {
    std::string story = testing::built_story_file();
    story.resize(65279, '\0');
    pc.put_file("marshlnd.htx", story);
    EXPECT_EQ(start_expecting_exit(*this, exit_story_file), "\nMARSHLND.HTX has been corrupted.\n");
    // Past the length limit: allocated and read whole, then refused for what it holds.
    EXPECT_EQ(pc.far_blocks_held(), 1);
    EXPECT_EQ(reader.story_length, 65279);
    EXPECT_EQ(pc.cells_written(), 0u);
}

TEST_F(Startup, TheStoryFileTheReaderWasBuiltWithLoads) {
    start();
    EXPECT_EQ(reader.story_length, testing::built_story_file().size());
    EXPECT_EQ(pc.console_text(), "");
}

TEST_F(Startup, SetsTheStartStateAndShowsTheStartPage) {
    start();
    EXPECT_EQ(reader.current_node, 0);
    EXPECT_EQ(reader.current_text, 0);
    EXPECT_EQ(reader.snow_check, 0);
    EXPECT_EQ(reader.video_base, colour_video_memory);
    EXPECT_EQ(reader.startup_mode, 0);
    EXPECT_EQ(reader.text_attr, 0x07);
    EXPECT_EQ(reader.door_attr, 0x60);
    EXPECT_EQ(reader.selected_attr, 0x4F);
    EXPECT_EQ(reader.message_attr, 0x17);
    std::array<std::uint8_t, bookmark_slots> empty{};
    empty.fill(empty_slot);
    EXPECT_EQ(reader.bookmarks, empty);
    EXPECT_TRUE(pc.cursor_hidden());
    EXPECT_EQ(reader.pages_decoded, 1u);
    // The saved screen is the start page as decoded, in the text attribute.
    for (std::size_t cell = 0; cell < screen_cells; ++cell) {
        ASSERT_EQ(reader.screen_save[cell], pc.shown_cells()[cell]);
    }
    EXPECT_EQ(testing::attribute_at(screen(), 12, 40), 0x07);
    EXPECT_EQ(pc.far_blocks_held(), 1);
}

TEST_F(Startup, MonochromeDisplayGetsItsOwnDefaults) {
    Headless_pc mono(monochrome_display);
    mono.put_file("marshlnd.htx", testing::built_story_file());
    Reader r(mono);
    mono.type({0x0D});
    const char* argv[] = {"fenmoor", "-s"};
    start_reader(r, 2, argv);
    EXPECT_EQ(r.video_base, monochrome_video_memory);
    EXPECT_EQ(r.message_attr, 0x07);
    EXPECT_EQ(r.door_attr, 0x70);
    EXPECT_EQ(r.selected_attr, 0xF0);
    EXPECT_EQ(r.snow_check, 1);
    EXPECT_GT(mono.retrace_waits(), 0u);
}

TEST_F(Startup, ColourFileSetsTheAttributesFromTheBytesItHolds) {
    struct Case {
        const char* name;
        std::string bytes;
        std::uint16_t text, door, selected;
    };
    const Case cases[] = {
        {"three bytes", "\x8F\x1E\xCF", 0x8F, 0x1E, 0xCF},
        {"longer: defaults", "\x17\x60\x4F\x99", 0x07, 0x60, 0x4F},
        {"one byte: defaults", "\x1E", 0x07, 0x60, 0x4F},
        {"two bytes: defaults", "\x1E\x70", 0x07, 0x60, 0x4F},
        {"empty: defaults", "", 0x07, 0x60, 0x4F},
        {"unreadable selected door: defaults", "\x1E\x70\x44", 0x07, 0x60, 0x4F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Test_reader run(colour_display, Begin::at_start);
        run.pc.put_file("reed.cfg", c.bytes);
        run.start();
        EXPECT_EQ(run.reader.text_attr, c.text);
        EXPECT_EQ(run.reader.door_attr, c.door);
        EXPECT_EQ(run.reader.selected_attr, c.selected);
        EXPECT_EQ(run.pc.console_text(), "");
    }
}

TEST_F(Startup, ColourFileFailuresAreToldAndStartUpGoesOn) {
    struct Case {
        File_operation failing;
        const char* report;
        std::uint16_t text, door;
    };
    const Case cases[] = {
        // An unopened or unread file leaves the defaults; a failed close comes after a good read.
        {File_operation::open_read, "\t\n\nError opening REED.CFG.  Press any key to continue.",
         0x07, 0x60},
        {File_operation::read, "\t\n\nError reading REED.CFG.  Press any key to continue.", 0x07,
         0x60},
        {File_operation::close, "\t\n\nError closing REED.CFG.  Press any key to continue.", 0x3E,
         0x1F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        Test_reader run(colour_display, Begin::at_start);
        run.pc.put_file("reed.cfg", "\x3E\x1F\x70");
        run.pc.fail(c.failing, "reed.cfg");
        run.start({'x', 0x0D});  // the report's key, then Enter on the title screen
        EXPECT_EQ(run.pc.console_text(), c.report);
        EXPECT_EQ(run.reader.text_attr, c.text);
        EXPECT_EQ(run.reader.door_attr, c.door);
        EXPECT_EQ(run.pc.keys_read(), 2u);
    }
}

// Only a real folder can hold what a save cut off there left.
TEST(StartupInAFolder, RemovesWhatSavesCutOffInAnEarlierRunLeft) {
    Test_reader t(colour_display, Begin::at_start, Storage::folder);
    Headless_pc& pc = t.pc;
    const std::vector<std::string> leftovers = {
        ".bookmark.dat.fenmoor-Ab12Cd", ".reed.cfg.fenmoor-Xy34Zw", ".bookmark.bak.fenmoor-Qq11Ww"};
    const std::vector<std::string> others = {".notes.txt.fenmoor-Ab12Cd", "reed.cfg.fenmoor-Xy34Zw",
                                             ".marshlnd.htx.fenmoor-Ab12Cd"};
    for (const std::string& name : leftovers) {
        pc.put_file(name, "half");
    }
    for (const std::string& name : others) {
        pc.put_file(name, "theirs");
    }
    t.start();
    for (const std::string& name : leftovers) {
        EXPECT_FALSE(pc.has_file(name)) << name;
    }
    for (const std::string& name : others) {
        EXPECT_EQ(pc.file_bytes(name), "theirs") << name;
    }
}

TEST_F(Startup, TitleWaitIgnoresOtherKeysAndEscOpensHelp) {
    pc.type({'q', ' ', 0x00, 0x47, 0xE0, 0x50, 0x1B});
    EXPECT_TRUE(testing::until_keys_run_out([&] { start({}); }));
    EXPECT_EQ(row_text(screen(), 5, 25, 54), "Press ESC to continue reading,");
    EXPECT_EQ(reader.pages_decoded, 0u);
}

TEST_F(Startup, LeavingHelpBringsBackTheTitleScreenExactly) {
    pc.type({0x1B, 0x00, 0x51, 0x1B});  // help, page 2, leave
    EXPECT_TRUE(testing::until_keys_run_out([&] { start({}); }));
    EXPECT_GOLDEN_SCREEN(screen(), "title");
    EXPECT_EQ(reader.pages_decoded, 0u);
}

TEST_F(Startup, APressAnywhereOnTheTitleBeginsAsEnterDoes) {
    for (auto [row, column] : {std::pair{1, 1}, {10, 40}, {25, 80}, {24, 70}}) {
        SCOPED_TRACE(::testing::Message() << row << "," << column);
        Test_reader run(colour_display, Begin::at_start);
        run.pc.press(row, column);
        run.pc.type({'x'});  // left for the reading loop
        run.start({});
        EXPECT_EQ(run.pc.keys_left(), 1u);
        EXPECT_EQ(run.reader.current_node, 0);
        EXPECT_EQ(run.reader.pages_decoded, 1u);
    }
}

TEST_F(Startup, TitleWaitIgnoresOtherButtonsAndPressesOffTheScreen) {
    pc.press(10, 40, right_button);
    pc.press(10, 40, middle_button);
    pc.press(26, 40);
    pc.press(10, 81);
    pc.press(0, 1);
    pc.press(1, 0);
    EXPECT_TRUE(testing::until_keys_run_out([&] { start({}); }));
    EXPECT_EQ(reader.pages_decoded, 0u);
}

TEST_F(Startup, HelpOpenedFromTheTitleIgnoresPressesAndAPressBeginsAfterIt) {
    pc.type({0x1B});
    pc.press(12, 40);
    pc.press(24, 75);
    EXPECT_TRUE(testing::until_keys_run_out([&] { start({}); }));
    EXPECT_EQ(row_text(screen(), 5, 25, 54), "Press ESC to continue reading,");  // still page 1
    EXPECT_EQ(reader.pages_decoded, 0u);

    Test_reader run(colour_display, Begin::at_start);
    run.pc.type({0x1B});
    run.pc.press(12, 40);
    run.pc.type({0x1B});
    run.pc.press(12, 40);
    run.pc.type({'x'});
    run.start({});
    EXPECT_EQ(run.pc.keys_left(), 1u);
    EXPECT_EQ(run.reader.pages_decoded, 1u);
}

}  // namespace
}  // namespace fenmoor
