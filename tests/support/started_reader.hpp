// A reader started on the headless machine with the story file the build made, as a run begins.
#pragma once

#include "platform/headless/headless_pc.hpp"
#include "reader/startup.hpp"
#include "support/test_reader.hpp"

namespace fenmoor::testing {

// Start-up on `pc` with no argument, Enter pressed on the title screen.
inline void start_on(Headless_pc& pc, Reader& reader) {
    static const char* const arguments[] = {"fenmoor"};
    pc.put_file(story_file_name, built_story_file());
    pc.type("\r");
    start_reader(reader, 1, arguments);
}

}  // namespace fenmoor::testing
