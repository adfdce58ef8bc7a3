#include "platform/terminal/terminal_guard.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace fenmoor::terminal_guard {
namespace {

constexpr std::array ending_signals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT};
// What could end, stop or redraw the program while it is on its way out.
constexpr std::array way_out_signals = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,
                                        SIGTSTP, SIGTTIN, SIGTTOU, SIGWINCH};
// How long the leaving sequence may wait for a terminal that has stopped reading (a frozen
// window, a stalled remote link); what it has not taken by then is dropped.
constexpr int leaving_bound_ms = 300;
// Stops from the background before taking the screen again, at most this many times: a program
// whose process group is orphaned is not stopped by SIGTTOU and must not wait for ever.
constexpr int foreground_tries = 100;

// Whole, however long the terminal's strings are. Set only while no handler can run (before
// they are installed, or with them blocked); a handler reads the bytes, or empties the text by
// its length alone.
struct Prepared_text {
    std::string bytes;
    std::size_t length = 0;

    void set(const std::string& text) {
        bytes = text;
        length = bytes.size();
    }
};

// Set before any handler can run, or while the handlers are blocked; the handlers only read them.
int terminal_descriptor = -1;
termios user_modes{};
bool user_modes_saved = false;
termios screen_modes{};
bool screen_modes_saved = false;
Prepared_text leave_bytes;
Prepared_text enter_bytes;
Prepared_text size_back_bytes;  // empty unless the program grew the window
unsigned short grown_columns = 0;
unsigned short grown_rows = 0;
bool stops_handled = false;
volatile sig_atomic_t screen_taken = 0;
volatile sig_atomic_t taken_before_stop = 0;  // given back by suspend(), to be taken after it
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t resized = 0;

void write_all(const Prepared_text& text) {
    const char* bytes = text.bytes.data();
    std::size_t length = text.length;
    while (length > 0) {
        ssize_t written = ::write(STDOUT_FILENO, bytes, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

long milliseconds_since(const timespec& start) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

// Keeps a terminal call made while the shell has the terminal from stopping the program.
class Sigttou_blocked {
  public:
    Sigttou_blocked() {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGTTOU);
        ::sigprocmask(SIG_BLOCK, &blocked, &previous_);
    }
    ~Sigttou_blocked() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    Sigttou_blocked(const Sigttou_blocked&) = delete;
    Sigttou_blocked& operator=(const Sigttou_blocked&) = delete;

  private:
    sigset_t previous_{};
};

void give_back_terminal() {
    if (screen_taken == 0) {
        return;  // the terminal is the user's, or the shell's: not to be touched
    }
    Sigttou_blocked blocked;
    // At once, not after the output drains: a terminal that has stopped reading never drains.
    if (user_modes_saved) {
        ::tcsetattr(terminal_descriptor, TCSANOW, &user_modes);
    }
    write_bounded(STDOUT_FILENO, leave_bytes.bytes.data(), leave_bytes.length);
    screen_taken = 0;
}

// The window's old size asked for again, unless the user has since given it another size of
// their own. (TIOCGWINSZ only reads the kernel's record of the size.)
void give_back_size() {
    winsize size{};
    if (size_back_bytes.length == 0 || ::ioctl(terminal_descriptor, TIOCGWINSZ, &size) != 0 ||
        size.ws_col != grown_columns || size.ws_row != grown_rows) {
        return;
    }
    write_bounded(STDOUT_FILENO, size_back_bytes.bytes.data(), size_back_bytes.length);
    size_back_bytes.length = 0;
}

void wait_for_foreground() {
    for (int tries = 0; tries < foreground_tries; ++tries) {
        pid_t foreground = ::tcgetpgrp(terminal_descriptor);
        if (foreground < 0 || foreground == ::getpgrp()) {
            return;
        }
        ::raise(SIGTTOU);  // stopped as any program touching the terminal from the background
    }
}

extern "C" void end_with_default(int signal_number) {
    int saved_errno = errno;
    bool was_taken = screen_taken != 0;
    give_back_terminal();
    if (was_taken) {
        give_back_size();
    }
    // The handler was installed to reset itself, so the signal now takes its default course.
    errno = saved_errno;
    ::raise(signal_number);
}

extern "C" void note_resize(int) {
    resized = 1;
}

extern "C" void stop_and_continue(int signal_number);

void install_handler(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a key wait in progress returns, and the screen is redrawn
    ::sigaction(signal_number, &action, nullptr);
}

extern "C" void stop_and_continue(int signal_number) {
    int saved_errno = errno;
    bool take_after = screen_taken != 0 || taken_before_stop != 0;
    give_back_terminal();

    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    ::sigaction(signal_number, &stop, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal_number);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(signal_number);  // stops here until the shell continues the program

    install_handler(SIGTSTP, stop_and_continue);
    if (take_after) {
        wait_for_foreground();
        Sigttou_blocked blocked;
        // The user may have changed the modes while stopped; they are theirs to keep at exit.
        user_modes_saved = ::tcgetattr(terminal_descriptor, &user_modes) == 0;
        screen_taken = 1;
        if (screen_modes_saved) {
            ::tcsetattr(terminal_descriptor, TCSADRAIN, &screen_modes);
        }
        write_all(enter_bytes);
        taken_before_stop = 0;
        continued = 1;
    }
    errno = saved_errno;
}

}  // namespace

void write_bounded(int descriptor, const char* bytes, std::size_t length) {
    // The descriptor's flags are shared with every process on the terminal, the shell among
    // them: they are set back before this returns.
    const int flags = ::fcntl(descriptor, F_GETFL);
    const bool made_non_blocking = flags >= 0 && (flags & O_NONBLOCK) == 0 &&
                                   ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) == 0;
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    while (length > 0) {
        const ssize_t written = ::write(descriptor, bytes, length);
        if (written > 0) {
            bytes += written;
            length -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) {
            continue;
        }
        const long left = leaving_bound_ms - milliseconds_since(start);
        if (written == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || left <= 0) {
            break;
        }
        pollfd room{descriptor, POLLOUT, 0};
        ::poll(&room, 1, static_cast<int>(left));
    }
    if (made_non_blocking) {
        ::fcntl(descriptor, F_SETFL, flags);
    }
}

void begin_way_out() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal_number : way_out_signals) {
        sigaddset(&blocked, signal_number);
    }
    ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
}

void way_out_told() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        sigaddset(&ending, signal_number);
    }
    ::sigprocmask(SIG_UNBLOCK, &ending, nullptr);
}

void install(int terminal, const std::string& enter_text, const std::string& leave_text) {
    terminal_descriptor = terminal;
    user_modes_saved = ::tcgetattr(terminal, &user_modes) == 0;
    enter_bytes.set(enter_text);
    leave_bytes.set(leave_text);

    struct sigaction action {};
    action.sa_handler = end_with_default;
    sigemptyset(&action.sa_mask);
    action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
    for (int signal_number : ending_signals) {
        struct sigaction previous {};
        ::sigaction(signal_number, &action, &previous);
        if (previous.sa_handler == SIG_IGN) {
            // Started to ignore it (as under nohup): it stays ignored.
            ::sigaction(signal_number, &previous, nullptr);
        }
    }
    struct sigaction previous {};
    ::sigaction(SIGTSTP, nullptr, &previous);
    stops_handled = previous.sa_handler != SIG_IGN;
    if (stops_handled) {
        install_handler(SIGTSTP, stop_and_continue);
    }
    install_handler(SIGWINCH, note_resize);
}

void take_screen() {
    screen_taken = 1;
    if (user_modes_saved) {
        screen_modes = user_modes;
        screen_modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
        screen_modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
        screen_modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
        screen_modes.c_cc[VMIN] = 1;
        screen_modes.c_cc[VTIME] = 0;
        if (suspend_character()) {
            screen_modes.c_cc[VSUSP] = _POSIX_VDISABLE;
        }
        screen_modes_saved = ::tcsetattr(terminal_descriptor, TCSADRAIN, &screen_modes) == 0;
    }
    write_all(enter_bytes);
}

void give_back_screen() {
    bool was_taken = screen_taken != 0;
    give_back_terminal();
    if (was_taken) {
        give_back_size();
    }
    taken_before_stop = 0;
}

void give_back_size_at_the_end(const std::string& request, int columns, int rows) {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal_number : ending_signals) {
        sigaddset(&ending, signal_number);
    }
    sigset_t previous;
    ::sigprocmask(SIG_BLOCK, &ending, &previous);
    size_back_bytes.set(request);
    grown_columns = static_cast<unsigned short>(columns);
    grown_rows = static_cast<unsigned short>(rows);
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

std::optional<unsigned char> suspend_character() {
    if (!stops_handled || !user_modes_saved || user_modes.c_cc[VSUSP] == _POSIX_VDISABLE) {
        return std::nullopt;
    }
    return user_modes.c_cc[VSUSP];
}

void suspend() {
    if (!stops_handled || screen_taken == 0) {
        return;
    }
    give_back_terminal();
    taken_before_stop = 1;
    ::kill(0, SIGTSTP);  // the whole job, as the terminal stops it; this program in its handler
}

bool take_continued() {
    if (continued == 0) {
        return false;
    }
    continued = 0;
    return true;
}

bool take_resized() {
    if (resized == 0) {
        return false;
    }
    resized = 0;
    return true;
}

sigset_t interrupting_signals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTSTP);
    sigaddset(&signals, SIGWINCH);
    return signals;
}

}  // namespace fenmoor::terminal_guard
