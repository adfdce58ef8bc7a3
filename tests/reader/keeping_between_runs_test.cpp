// Bookmarks and colours kept between two runs of the whole reader, driven by its keys.
#include <gtest/gtest.h>

#include <string>

#include "aids/bookmark_file.hpp"
#include "aids/colour_file.hpp"
#include "reader/reading_loop.hpp"
#include "reader/startup.hpp"
#include "support/keys.hpp"
#include "support/story_stand_in.hpp"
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

}  // namespace
}  // namespace fenmoor::testing
