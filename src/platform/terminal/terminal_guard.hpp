// Puts the terminal back as the user had it however the program ends: on a break (Ctrl-C),
// SIGTERM, SIGHUP, SIGQUIT and a crash (SIGSEGV, SIGABRT) the handler restores the terminal modes
// saved before the screen was taken and leaves the alternate screen, then lets the signal take
// its default course. Everything the handler does is async-signal-safe: tcsetattr and write(2)
// of strings prepared beforehand.
#pragma once

#include <string>

namespace fenmoor::terminal_guard {

// Saves the terminal modes of `terminal` (a descriptor of the terminal) and installs the
// handlers. `restore_text` is what puts the screen back (attributes, cursor, alternate screen);
// it is written only while the screen is taken. Call once, before the screen is taken.
void install(int terminal, const std::string& restore_text);

// Whether the screen is taken, so that a signal must restore it.
void set_screen_taken(bool taken);

}  // namespace fenmoor::terminal_guard
