// A decoded page as lines that read well aloud, for a screen reader, a braille display or a
// script: the page's words as they stand, without what only the eye can use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "state/page_text.hpp"

namespace fenmoor {

// What stands for a page's drawing where it is left out.
inline constexpr char drawing_description[] = "(a drawing)";

// The text of a decoded page as plain lines, in code page 437:
// - each row without its trailing blanks, the margin that all its rows share taken off, every
//   run of blank rows as one blank line and none at either end;
// - the end-of-branch sign left out (the list of doors says it instead);
// - a heading spaced out letter by letter ("F E N M O O R") written as the word ("Fenmoor");
// - a heading in capitals or spaced out that repeats the start of `title` left out, as the title
//   has just been read;
// - the marks of drawings (rules, frames, dots, bars) taken out of the rows, the words beside
//   them kept; the first row made only of such marks becomes drawing_description, a row that is
//   a rule or any later such row is left out.
std::vector<std::string> plain_page_lines(const Page_text& page, std::string_view title);

}  // namespace fenmoor
