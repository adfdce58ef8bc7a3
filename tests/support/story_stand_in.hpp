// A story file that start-up accepts whatever the node table says: every byte is the code for
// "blanks to the end of the page", so a page decodes whole from any offset.
#pragma once

#include <algorithm>
#include <string>

#include "platform/headless/headless_pc.hpp"
#include "reader/startup.hpp"
#include "state/story_tables.hpp"

namespace fenmoor::testing {

inline void put_blank_story(Headless_pc& pc) {
    std::uint16_t last = 0;
    for (const Node& node : node_table) {
        last = std::max(last, node.text_offset);
    }
    pc.put_file(story_file_name, std::string(last + 1u, '\xFE'));
}

// Start-up on `pc` with no argument, Enter pressed on the title screen.
inline void start_on(Headless_pc& pc, Reader& reader) {
    static const char* const arguments[] = {"fenmoor"};
    put_blank_story(pc);
    pc.type("\r");
    start_reader(reader, 1, arguments);
}

}  // namespace fenmoor::testing
