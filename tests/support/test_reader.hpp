// The reader on the headless machine, for every test of the core: either fresh, with the built
// story file beside it, for start-up to run; or as the reading loop leaves it for an overlay.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless/headless_pc.hpp"
#include "reader/startup.hpp"
#include "screen/video.hpp"
#include "state/reader.hpp"
#include "state/story_tables.hpp"
#include "support/case_name.hpp"
#include "support/screen_text.hpp"

namespace fenmoor::testing {

// The story file the build made from data/.
inline std::string built_story_file() {
    std::ifstream in(FENMOOR_STORY_FILE, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `body` and swallows the end of the scripted keys; returns true when the keys ran out.
template <typename Body>
bool until_keys_run_out(Body body) {
    try {
        body();
    } catch (const Keys_exhausted&) {
        return true;
    }
    return false;
}

enum class Begin {
    in_the_loop,  // display chosen, default colours, message colour set, no bookmark, page 0 read,
                  // the cursor parked
    at_start,     // a reader fresh from its constructor, the built story file in the directory
};

// `Machine` is the headless machine or a test's own variant of it.
template <class Machine = Headless_pc>
struct Basic_test_reader {
    explicit Basic_test_reader(Display_adapter adapter = colour_display,
                               Begin begin = Begin::in_the_loop, Storage storage = Storage::memory)
        : pc(adapter, storage), reader(pc) {
        if (begin == Begin::at_start) {
            pc.put_file(story_file_name, built_story_file());
            return;
        }
        const bool monochrome = adapter.video_mode == 7;
        reader.video_base = monochrome ? monochrome_video_memory : colour_video_memory;
        reader.message_attr = monochrome ? 0x07 : 0x17;
        reader.text_attr = 0x07;
        reader.door_attr = monochrome ? 0x70 : 0x60;
        reader.selected_attr = monochrome ? 0xF0 : 0x4F;
        reader.bookmarks.fill(empty_slot);
        read_page(0);
        hide_cursor(reader);  // parked below the screen, as start-up leaves it
    }

    // Start-up with no argument, through these keys on the title screen to the start page.
    void start(std::initializer_list<std::uint8_t> title_keys = {0x0D}) {
        pc.type(title_keys);
        const char* argv[] = {"fenmoor"};
        start_reader(reader, 1, argv);
    }

    void read_page(int node) {
        reader.current_node = static_cast<std::int16_t>(node);
        reader.current_text = node_table[node].text_offset;
    }

    // Puts these pages in the first slots, as the menu would have.
    // As if this run had loaded `bytes` from the bookmark file: a save then replaces that file
    // with neither a backup nor a merge.
    void has_seen_bookmark_file(const std::string& bytes) {
        reader.bookmark_file_seen = 1;
        reader.bookmark_file_known.fill(empty_slot);
        const std::size_t length = std::min<std::size_t>(bytes.size(), bookmark_slots);
        std::copy_n(bytes.begin(), length, reader.bookmark_file_known.begin());
        reader.bookmark_file_known_length = static_cast<std::int16_t>(length);
    }

    void set_bookmarks(const std::vector<int>& pages) {
        reader.bookmarks.fill(empty_slot);
        std::size_t slot = 0;
        for (int page : pages) {
            reader.bookmarks[slot++] = static_cast<std::uint8_t>(page);
        }
        reader.bookmark_count = static_cast<std::int16_t>(slot);
    }

    // The cells at the reader's video_base, and the cells the display shows.
    Cells cells() const { return pc.cells_at(reader.video_base); }
    Cells screen() const { return pc.shown_cells(); }

    // The attribute of every cell of door k's word on the current page.
    std::string door_attributes(int door) const {
        const Node& node = node_table[reader.current_node];
        const Door& place = node.doors[door];
        int length = static_cast<int>(std::string(door_words[node.first_word + door]).size());
        return row_attributes(screen(), place.row, place.col, place.col + length - 1);
    }

    Machine pc;
    Reader reader;
};

using Test_reader = Basic_test_reader<>;

// The same reader as a gtest fixture, fresh with the built story file.
class Reader_fixture : public ::testing::Test, public Test_reader {
  protected:
    explicit Reader_fixture(Display_adapter adapter = colour_display)
        : Test_reader(adapter, Begin::at_start) {}
};

// The file's bytes as a string, for put_file and comparing with file_bytes.
inline std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (int value : values) {
        text += static_cast<char>(value);
    }
    return text;
}

// The report of a file that could not be used, as the console shows it.
inline std::string file_report(const std::string& verb, const std::string& file) {
    return "\t\n\nError " + verb + file + "Press any key to continue.";
}

}  // namespace fenmoor::testing
