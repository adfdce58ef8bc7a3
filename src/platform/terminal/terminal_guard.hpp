// Puts the terminal back as the user had it however the program ends or pauses. On a break
// (Ctrl-C), SIGTERM, SIGHUP, SIGQUIT and a crash (SIGSEGV, SIGABRT) the handler restores the
// terminal modes saved before the screen was taken and leaves the alternate screen, then lets the
// signal take its default course. On Ctrl-Z (SIGTSTP) it does the same and stops; when the
// program is continued it takes the screen again and records that the screen must be drawn
// whole. Everything the handlers do is async-signal-safe: tcgetattr, tcsetattr, sigaction,
// raise and write(2) of strings prepared beforehand.
#pragma once

#include <string>

namespace fenmoor::terminal_guard {

// Saves the terminal modes of `terminal` (the descriptor keys are read from) and installs the
// handlers; the strings go to standard output, where the screen is drawn. `leave_text` puts the
// screen back (attributes, cursor, keypad, alternate screen); `enter_text` takes it again after a
// stop (alternate screen, keypad, hidden cursor). Either is written only while the screen is taken.
// Call once, before the screen is taken.
void install(int terminal, const std::string& leave_text, const std::string& enter_text);

// Whether the screen is taken, so that a signal must give it back. Taking it also saves the
// terminal modes then in force, to be set again when the program continues after a stop.
void set_screen_taken(bool taken);

// True once after each return from a stop while the screen was taken.
bool take_continued();

}  // namespace fenmoor::terminal_guard
