/*
 * Settles what can be answered without the reader: help, version, a mistaken long option, and
 * whether a terminal is there. answer_option looks only at the first argument and returns an exit
 * status once it has answered, or nothing to let the start go on. The terminal test is separate,
 * so help and version can go to a file or pipe when answer_option is called first.
 */
#include "platform/terminal/command_line.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "seam/exit_status.hpp"

#ifndef FENMOOR_VERSION
// Used when the build defines no version; it must be a string literal, as version_text joins it to
// its neighbours at compile time.
#define FENMOOR_VERSION "unknown"
#endif

namespace fenmoor {
namespace {

// answer_option prints what stands before the first blank line as the usage, so no blank line may
// come between the usage lines.
constexpr char help_text[] =
    "Usage: fenmoor [--no-pointer] [-s]\n"
    "       fenmoor --plain\n"
    "       fenmoor -h | --help | --version\n"
    "\n"
    "Fenmoor is a hypertext poem of fen and moor in 106 pages, and this is its\n"
    "reader: full screen in this terminal, driven from the keyboard. Words on a page\n"
    "are doors to other pages.\n"
    "\n"
    "  -s         wait for the display's retrace before drawing, as old colour\n"
    "             adapters needed (also s, S, -S, /s, /S)\n"
    "  --plain    read line by line, for a screen reader or a script (? lists\n"
    "             its commands)\n"
    "  --no-pointer\n"
    "             leave the terminal's pointer alone (as FENMOOR_POINTER=0 does)\n"
    "  -h, --help show this text and end\n"
    "  --version  show the version and end\n"
    "\n"
    "Keys:\n"
    "  Down         show the doors of the page and select the next one\n"
    "  Enter, PgDn  enter the selected door\n"
    "  PgUp         go back to the page above (from the four first pages too)\n"
    "  Backspace    go back to the page above (not from the four first pages)\n"
    "  Space        show or conceal the doors\n"
    "  Home         return to the start page\n"
    "  Esc, F1      help (PgDn and PgUp turn its pages)\n"
    "  B            bookmarks: S sets one here, J jumps to one, E erases\n"
    "  C            colours of the text, the doors and the selected door\n"
    "  M            maps, with your place marked; Enter shows the next map\n"
    "  Q            quit, offering to save bookmarks and changed colours\n"
    "On the title screen Enter begins and Esc opens the help. Ctrl-L draws the\n"
    "screen again; Ctrl-C leaves at once, saving nothing.\n"
    "\n"
    "A click begins on the title screen, goes through the door under it, and\n"
    "elsewhere shows or conceals the doors; one on the end-of-branch sign goes back.\n"
    "Most terminals still select text with Shift held while clicks are reported.\n"
    "\n"
    "Files, in the folder it is started in:\n"
    "  marshlnd.htx  the poem's pages, read at start\n"
    "  reed.cfg      the colours you chose to keep, read at start, written at quit\n"
    "  bookmark.dat  the bookmarks you chose to keep, read on asking, written at quit\n"
    "The installed fenmoor command and ./play start it in $XDG_DATA_HOME/fenmoor\n"
    "(else ~/.local/share/fenmoor).\n"
    "\n"
    "The window must be at least 80 columns by 25 rows; a smaller one is asked to\n"
    "grow, and fenmoor --plain reads in any window. NO_COLOR set to anything shows\n"
    "the poem as on a monochrome display. A terminal that cannot place its cursor\n"
    "(TERM=dumb) is refused with status 5.\n"
    "\n"
    "The README that comes with Fenmoor (in share/doc/fenmoor where it is\n"
    "installed) tells where the work is kept and how to report a fault.\n";

constexpr char version_text[] = "fenmoor " FENMOOR_VERSION "\n";

bool is_option(int argc, const char* const* argv, const char* option) {
    // argc is tested first, as there is no argv[1] to compare without arguments. The match is
    // exact: --helpme is not --help.
    return argc > 1 && std::strcmp(argv[1], option) == 0;
}

int write_text(const char* text, const char* what) {
    std::fputs(text, stdout);
    // Output to a file or pipe is buffered, so a full disk may show only at the flush; ferror also
    // catches a failure in fputs, whose result is not looked at.
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return 0;
    }
    // Kept before fprintf, which may change errno.
    int error = errno;
    std::fprintf(stderr, "fenmoor: cannot write the %s: %s\n", what, std::strerror(error));
    return exit_unwritable_output;
}

// The reader's own long options; any other first argument that begins with "--" is a mistake
// (a misspelt --plain or --version) that must not start the full-screen reader.
bool is_known_long_option(const char* argument) {
    // An option missing here is refused by answer_option, so a new long option must be added to
    // this list as well as handled.
    for (const char* option : {"--help", "--version", "--plain", "--no-pointer"}) {
        if (std::strcmp(argument, option) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<int> answer_option(int argc, const char* const* argv) {
    // Only a double hyphen is checked: -s or /s falls through to nullopt, while -- alone is
    // refused.
    if (argc > 1 && std::strncmp(argv[1], "--", 2) == 0 && !is_known_long_option(argv[1])) {
        // The usage lines are the help's first paragraph.
        const std::size_t usage_length =
            static_cast<std::size_t>(std::strstr(help_text, "\n\n") - help_text) + 1;
        std::fprintf(stderr, "fenmoor: unknown option %s\n", argv[1]);
        // strstr finds the first of the two newlines, and the 1 added keeps that one, so the text
        // ends with a whole line and without the blank one.
        std::fwrite(help_text, 1, usage_length, stderr);
        std::fputs("fenmoor --help tells more.\n", stderr);
        return exit_unknown_option;
    }
    if (is_option(argc, argv, "--help") || is_option(argc, argv, "-h")) {
        return write_text(help_text, "help");
    }
    if (is_option(argc, argv, "--version")) {
        return write_text(version_text, "version");
    }
    // --plain, --no-pointer and short options other than -h come here, for the caller to act on.
    return std::nullopt;
}

bool on_a_terminal() {
    if (isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0) {
        return true;
    }
    // Goes to standard error, which can still reach the user when standard output is redirected.
    std::fputs(
        "fenmoor needs a terminal: its input and output must not be a file or a pipe.\n"
        "To read line by line, for a screen reader or a script: fenmoor --plain\n",
        stderr);
    return false;
}

}  // namespace fenmoor
