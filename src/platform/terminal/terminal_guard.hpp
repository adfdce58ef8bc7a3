// Puts the terminal back as the user had it however the program ends or pauses. On a break
// (Ctrl-C), SIGTERM, SIGHUP, SIGQUIT and a crash (SIGSEGV, SIGABRT) the handler restores the
// terminal modes saved before the screen was taken and leaves the alternate screen, then lets the
// signal take its default course. On Ctrl-Z (SIGTSTP) it does the same and stops; when the
// program is continued in the foreground it takes the screen again and records that the screen
// must be drawn whole. A change of the window's size is recorded too.
//
// The program may not be alone in its job (a script that does not exec it, a timing wrapper):
// when the terminal stops the whole job at Ctrl-Z, the shell can have the terminal back and its
// prompt written before the handler has run. So while the screen is taken Ctrl-Z is read as a
// key: the front end asks for suspend(), which gives the terminal back first and only then stops
// the job. A stop that comes otherwise (kill -TSTP) is still handled; the handlers block SIGTTOU
// around their terminal calls, so that a call made after the shell took the terminal does not
// stop the program halfway, and after a stop they wait until the program is in the foreground
// again before taking the screen. Everything they do is async-signal-safe: tcgetattr, tcsetattr,
// tcgetpgrp, sigaction, sigprocmask, raise, kill, fcntl, poll, clock_gettime and write(2) of
// strings prepared beforehand, and the ioctl that reads the window's size. Giving the terminal
// back never waits for its output to drain, so a terminal that has stopped reading cannot keep
// the program from ending.
#pragma once

#include <signal.h>

#include <cstddef>
#include <optional>
#include <string>

namespace fenmoor::terminal_guard {

// Saves the terminal modes of `terminal` (the descriptor keys are read from) and installs the
// handlers; the strings go to standard output, where the screen is drawn. `enter_text` takes the
// screen (alternate screen, hidden cursor, marked pastes); `leave_text` puts it back. Call once,
// before the screen is taken.
void install(int terminal, const std::string& enter_text, const std::string& leave_text);

// Sets the modes the screen is used in (keys one at a time as they come, not echoed, no flow
// control, no translation of line ends; Ctrl-C still signals, the suspend character comes as a
// key) and writes enter_text.
void take_screen();
// Puts back the user's modes at once and writes leave_text, waiting at most a moment for a
// terminal that has stopped reading. Nothing when the screen is not taken.
void give_back_screen();

// Blocks the signals that end, stop or redraw the program: called as the program starts on its
// way out, so that nothing takes the screen again or ends it halfway. Stops stay blocked for
// good; way_out_told() lets the ending signals in again once the terminal is given back and
// everything is told, so that an end that hangs (a sanitizer's check at exit in a process whose
// terminal is gone) can still be ended, and a hang-up that came meanwhile takes its course.
void begin_way_out();
void way_out_told();

// Writes to `descriptor` without waiting long for a terminal that has stopped reading; what it
// has not taken within a moment is dropped. Async-signal-safe.
void write_bounded(int descriptor, const char* bytes, std::size_t length);

// After the program grew the window to `columns` by `rows`: `request` asks for its old size,
// written after leave_text when the program ends (not when it stops) while the window still has
// the size the program gave it.
void give_back_size_at_the_end(const std::string& request, int columns, int rows);

// The user's suspend character, which the screen's modes deliver as a key; nothing when stops are
// not the program's to make (the user has none, or the program was started with stops ignored).
std::optional<unsigned char> suspend_character();
// Gives the terminal back and stops the program's whole job, as the suspend character would have;
// when the program is continued the screen is taken again and take_continued() says so.
void suspend();

// True once after each return from a stop while the screen was taken.
bool take_continued();
// True once after each change of the window's size.
bool take_resized();

// The signals that cut a key wait short (a stop, a change of size): blocked outside the wait, so
// that none can slip in between looking at what they recorded and beginning to wait.
sigset_t interrupting_signals();

}  // namespace fenmoor::terminal_guard
