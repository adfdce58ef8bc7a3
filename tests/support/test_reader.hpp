// A reader on the headless machine as the reading loop leaves it for an overlay: display chosen,
// default colours, message colour set, no bookmark, a page being read.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/headless/headless_pc.hpp"
#include "state/reader.hpp"
#include "state/story_tables.hpp"
#include "support/screen_text.hpp"

namespace fenmoor::testing {

// `Machine` is the headless machine or a test's own variant of it.
template <class Machine = Headless_pc>
struct Basic_test_reader {
    explicit Basic_test_reader(Display_adapter adapter = colour_display) : pc(adapter), reader(pc) {
        const bool monochrome = adapter.video_mode == 7;
        reader.video_base = monochrome ? monochrome_video_memory : colour_video_memory;
        reader.message_attr = monochrome ? 0x07 : 0x17;
        reader.text_attr = 0x07;
        reader.door_attr = monochrome ? 0x70 : 0x60;
        reader.selected_attr = monochrome ? 0xF0 : 0x4F;
        reader.bookmarks.fill(empty_slot);
        read_page(0);
    }

    void read_page(int node) {
        reader.current_node = static_cast<std::int16_t>(node);
        reader.current_text = node_table[node].text_offset;
    }

    // Puts these pages in the first slots, as the menu would have.
    void set_bookmarks(const std::vector<int>& pages) {
        reader.bookmarks.fill(empty_slot);
        int slot = 0;
        for (int page : pages) {
            reader.bookmarks[slot++] = static_cast<std::uint8_t>(page);
        }
        reader.bookmark_count = static_cast<std::int16_t>(slot);
    }

    Cells cells() const { return pc.cells_at(reader.video_base); }

    Machine pc;
    Reader reader;
};

using Test_reader = Basic_test_reader<>;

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

// Names each case of a table after its `name` field.
struct Case_name {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& tested) const {
        return tested.param.name;
    }
};

}  // namespace fenmoor::testing
