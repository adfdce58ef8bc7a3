// What the program answers before the reader starts: its own options (-h or --help, --version)
// and the refusal to run without a terminal. Every text fits an 80-column terminal.
#pragma once

#include <optional>

namespace fenmoor {

// The exit status when the command line asks for -h, --help or --version, which this has
// answered on standard output; nothing when it asks for the reader. A text that cannot be
// written is told on standard error and ends non-zero.
std::optional<int> answer_option(int argc, const char* const* argv);

// Whether standard input and output are a terminal. When they are not, says so on standard error.
bool on_a_terminal();

}  // namespace fenmoor
