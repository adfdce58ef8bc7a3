#include "platform/terminal/terminal_guard.hpp"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace fenmoor::terminal_guard {
namespace {

constexpr std::array ending_signals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT};

struct Prepared_text {
    std::array<char, 256> bytes{};
    std::size_t length = 0;

    void set(const std::string& text) {
        length = std::min(text.size(), bytes.size());
        std::memcpy(bytes.data(), text.data(), length);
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
volatile sig_atomic_t screen_taken = 0;
volatile sig_atomic_t continued = 0;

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

void give_back_terminal() {
    if (user_modes_saved) {
        ::tcsetattr(terminal_descriptor, TCSADRAIN, &user_modes);
    }
    if (screen_taken != 0) {
        write_all(leave_bytes);
    }
}

extern "C" void end_with_default(int signal_number) {
    int saved_errno = errno;
    give_back_terminal();
    // The handler was installed to reset itself, so the signal now takes its default course.
    errno = saved_errno;
    ::raise(signal_number);
}

extern "C" void stop_and_continue(int signal_number);

void install_stop_handler() {
    struct sigaction action {};
    action.sa_handler = stop_and_continue;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a key wait in progress returns, and the screen is redrawn
    ::sigaction(SIGTSTP, &action, nullptr);
}

extern "C" void stop_and_continue(int signal_number) {
    int saved_errno = errno;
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

    install_stop_handler();
    if (screen_taken != 0) {
        // The user may have changed the modes while stopped; they are theirs to keep at exit.
        user_modes_saved = ::tcgetattr(terminal_descriptor, &user_modes) == 0;
        if (screen_modes_saved) {
            ::tcsetattr(terminal_descriptor, TCSADRAIN, &screen_modes);
        }
        write_all(enter_bytes);
        continued = 1;
    }
    errno = saved_errno;
}

}  // namespace

void install(int terminal, const std::string& leave_text, const std::string& enter_text) {
    terminal_descriptor = terminal;
    user_modes_saved = ::tcgetattr(terminal, &user_modes) == 0;
    leave_bytes.set(leave_text);
    enter_bytes.set(enter_text);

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
    if (previous.sa_handler != SIG_IGN) {
        install_stop_handler();
    }
}

void set_screen_taken(bool taken) {
    if (taken) {
        screen_modes_saved = ::tcgetattr(terminal_descriptor, &screen_modes) == 0;
    }
    screen_taken = taken ? 1 : 0;
}

bool take_continued() {
    if (continued == 0) {
        return false;
    }
    continued = 0;
    return true;
}

}  // namespace fenmoor::terminal_guard
