// A reader started on the headless machine with the story file the build made, as a run begins.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "platform/headless/headless_pc.hpp"
#include "reader/startup.hpp"

namespace fenmoor::testing {

inline void put_built_story(Headless_pc& pc) {
    std::ifstream in(FENMOOR_STORY_FILE, std::ios::binary);
    pc.put_file(story_file_name,
                {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

// Start-up on `pc` with no argument, Enter pressed on the title screen.
inline void start_on(Headless_pc& pc, Reader& reader) {
    static const char* const arguments[] = {"fenmoor"};
    put_built_story(pc);
    pc.type("\r");
    start_reader(reader, 1, arguments);
}

}  // namespace fenmoor::testing
