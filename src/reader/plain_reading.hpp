// Reading the work line by line instead of full screen, for a screen reader, a braille display
// or a script: each page's title and text as plain lines, then its doors as a numbered list, and
// one line of input for each step. A second reader over the same story file, tables, page
// decoder and bookmark file as the full-screen one.
#pragma once

#include "seam/line_console.hpp"
#include "seam/pc.hpp"

namespace fenmoor {

// The whole plain run: the story file loaded from `pc` as start-up loads it (a file it cannot
// use ends the program with the same message and status), the start page, then one command a
// line from `console` until q or the end of the input. Bookmarks are kept in the bookmark file
// as the full-screen reader keeps them. Returns the status to end with: as the full-screen
// reader's quit, exit_save_failed when the last bookmark saved could not be.
int run_plain_reader(Pc& pc, Line_console& console);

}  // namespace fenmoor
