// Reading the work line by line instead of full screen, for a screen reader, a braille display
// or a script: each page's title and text as plain lines, then its doors as a numbered list, and
// one line of input for each step. A second reader over the same story file, tables and page
// decoder as the full-screen one.
#pragma once

#include <string>
#include <vector>

#include "seam/line_console.hpp"
#include "seam/pc.hpp"
#include "state/page_text.hpp"

namespace fenmoor {

// The text of a decoded page as plain lines: each row without its trailing blanks, the margin
// that all its rows share taken off, every run of blank rows as one blank line and none at
// either end. The end-of-branch sign is left out: the list of doors says it instead.
std::vector<std::string> plain_page_lines(const Page_text& page);

// The whole plain run: the story file loaded from `pc` as start-up loads it (a file it cannot
// use ends the program with the same message and status), the start page, then one command a
// line from `console` until q or the end of the input.
void run_plain_reader(Pc& pc, Line_console& console);

}  // namespace fenmoor
