// Everything the reader does before the first key of the reading loop.
#pragma once

#include "state/reader.hpp"

namespace fenmoor {

inline constexpr char story_file_name[] = "marshlnd.htx";

// Runs start-up to the start page: the command line, the story file, the display, the colour
// file, the title screen and its wait, and the start page shown and saved. Ends the program on a
// story file that cannot be used or a display it cannot run on.
void start_reader(Reader& reader, int argc, const char* const* argv);

// Loads the story file whole into story_text as start-up does, ending the program with the
// reader's own message on a file it cannot use. For a reader that shows the work another way.
void load_story_file(Reader& reader);

// True when the first argument asks for snow avoidance.
bool asks_for_snow_check(int argc, const char* const* argv);

// The reader's whole run on `pc`: start-up, then the reading loop until the user quits.
[[noreturn]] void run_reader(Pc& pc, int argc, const char* const* argv);

}  // namespace fenmoor
