#include "platform/terminal/terminal_guard.hpp"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <cstring>

namespace fenmoor::terminal_guard {
namespace {

constexpr std::array guarded_signals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT};

// Set once before any handler can run; read only by the handler afterwards.
int terminal_descriptor = -1;
termios saved_modes{};
bool modes_saved = false;
std::array<char, 256> restore_bytes{};
std::size_t restore_length = 0;
volatile sig_atomic_t screen_taken = 0;

void write_all(int descriptor, const char* bytes, std::size_t length) {
    while (length > 0) {
        ssize_t written = ::write(descriptor, bytes, length);
        if (written <= 0) {
            return;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

extern "C" void restore_and_reraise(int signal_number) {
    int saved_errno = errno;
    if (modes_saved) {
        ::tcsetattr(terminal_descriptor, TCSANOW, &saved_modes);
    }
    if (screen_taken != 0) {
        write_all(terminal_descriptor, restore_bytes.data(), restore_length);
    }
    // The handler was installed to reset itself, so the signal now takes its default course.
    errno = saved_errno;
    ::raise(signal_number);
}

}  // namespace

void install(int terminal, const std::string& restore_text) {
    terminal_descriptor = terminal;
    modes_saved = ::tcgetattr(terminal, &saved_modes) == 0;
    restore_length = std::min(restore_text.size(), restore_bytes.size());
    std::memcpy(restore_bytes.data(), restore_text.data(), restore_length);

    struct sigaction action {};
    action.sa_handler = restore_and_reraise;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int signal_number : guarded_signals) {
        struct sigaction previous {};
        ::sigaction(signal_number, &action, &previous);
        if (previous.sa_handler == SIG_IGN) {
            // Started to ignore it (as under nohup): it stays ignored.
            ::sigaction(signal_number, &previous, nullptr);
        }
    }
}

void set_screen_taken(bool taken) { screen_taken = taken ? 1 : 0; }

}  // namespace fenmoor::terminal_guard
