// What a window too small for the 80 by 25 picture shows instead: the size needed, the size it
// has, how to leave, and the plain reading that needs no such window, each line broken at its
// blanks to the window's width.
#pragma once

#include <string>
#include <vector>

namespace fenmoor {

std::vector<std::string> size_notice(int columns, int rows);

// `text` broken into lines of at most `width` characters at its blanks; a word longer than the
// width stands on a line of its own.
std::vector<std::string> wrapped(const std::string& text, int width);

}  // namespace fenmoor
