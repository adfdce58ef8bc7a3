// A reader started on the headless machine with the real story file, ready for its keys.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "page/show_page.hpp"
#include "platform/headless/headless_pc.hpp"
#include "reader/startup.hpp"
#include "screen/video.hpp"
#include "state/reader.hpp"
#include "state/story_tables.hpp"
#include "support/screen_text.hpp"

namespace fenmoor::testing {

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

// The machine, the reader on it and the story file in its current directory.
struct Reader_harness {
    explicit Reader_harness(Display_adapter adapter = colour_display) : pc(adapter), reader(pc) {
        pc.put_file("marshlnd.htx", built_story_file());
    }

    // Start-up through the title screen's Enter, to the start page.
    void start(std::initializer_list<std::uint8_t> title_keys = {0x0D}) {
        pc.type(title_keys);
        const char* argv[] = {"fenmoor"};
        start_reader(reader, 1, argv);
    }

    Cells screen() const { return pc.shown_cells(); }

    // The attribute of every cell of door k's word on the current page.
    std::string door_attributes(int door) const {
        const Node& node = node_table[reader.current_node];
        const Door& place = node.doors[door];
        int length = static_cast<int>(std::string(door_words[node.first_word + door]).size());
        return row_attributes(screen(), place.row, place.col, place.col + length - 1);
    }

    Headless_pc pc;
    Reader reader;
};

class Reader_fixture : public ::testing::Test, public Reader_harness {
  protected:
    explicit Reader_fixture(Display_adapter adapter = colour_display) : Reader_harness(adapter) {}
};

}  // namespace fenmoor::testing
