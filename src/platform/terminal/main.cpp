// The program: the reader on the terminal it is started from, with the files of the current
// directory.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/terminal/terminal_pc.hpp"
#include "reader/startup.hpp"

#ifndef FENMOOR_VERSION
#define FENMOOR_VERSION "unknown"
#endif

namespace {

constexpr char usage_text[] =
    "Usage: fenmoor [s]\n"
    "\n"
    "Reads the hypertext poem Fenmoor, full screen, in this terminal. The story file\n"
    "marshlnd.htx must be in the current directory; the colours and bookmarks you choose\n"
    "to keep are saved beside it (reed.cfg, bookmark.dat).\n"
    "\n"
    "  s          wait for the display's retrace before drawing (also S, -s, -S, /s, /S)\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "\n"
    "On the title screen Esc opens the help pages and Enter begins; inside the poem,\n"
    "Esc or F1 shows help and Q quits. The window must be at least 80 columns by 25 rows.\n";

bool is_option(int argc, char** argv, const char* option) {
    return argc > 1 && std::strcmp(argv[1], option) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (is_option(argc, argv, "--help")) {
        std::fputs(usage_text, stdout);
        return 0;
    }
    if (is_option(argc, argv, "--version")) {
        std::puts("fenmoor " FENMOOR_VERSION);
        return 0;
    }
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        std::fputs(
            "fenmoor: needs a terminal: run it with its input and output on a terminal, not "
            "redirected to a file or a pipe.\n",
            stderr);
        return 1;
    }
    fenmoor::Terminal_pc pc;
    fenmoor::run_reader(pc, argc, argv);
}
