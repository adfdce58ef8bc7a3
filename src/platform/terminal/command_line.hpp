// What the program answers before the reader starts: its own options (--help, --version), the
// refusal of options it does not know, and the refusal to run without a terminal. Every text fits
// an 80-column terminal.
#pragma once

#include <optional>

namespace fenmoor {

// The exit status when the command line asks for --help (or -h) or --version, which this has
// answered on standard output; nothing when it asks for the reader. A text that cannot be written
// is told on standard error and ends non-zero. A first argument that begins with "--" and is no
// option of the reader is refused on standard error, with the usage line, before the terminal is
// touched (exit_unknown_option).
std::optional<int> answer_option(int argc, const char* const* argv);

// Whether standard input and output are a terminal. When they are not, says so on standard error.
bool on_a_terminal();

}  // namespace fenmoor
