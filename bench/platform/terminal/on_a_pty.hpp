// What the terminal benchmarks share: the story file and its pages as text, and a program run on
// a pseudo-terminal of its own, whose output is read until it has been quiet for a while.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "page/page_decoder.hpp"
#include "platform/cp437.hpp"
#include "platform/utf8.hpp"
#include "state/story_tables.hpp"

namespace fenmoor::bench {

inline std::string story_file() {
    std::ifstream in(FENMOOR_STORY_FILE, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The 25 rows of a page as UTF-8, each up to its last character, as a text file would hold them.
inline std::vector<std::string> page_rows(const std::string& story, int node) {
    Page_text page{};
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(story.data()),
                                        story.size());
    decode_page(bytes, node_table[static_cast<std::size_t>(node)].text_offset, page);
    std::vector<std::string> rows(25);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        std::size_t end = 80;
        while (end > 0 && (page[row * 80 + end - 1] == ' ' || page[row * 80 + end - 1] == 0)) {
            --end;
        }
        for (std::size_t column = 0; column < end; ++column) {
            append_utf8(rows[row], cp437_to_unicode(page[row * 80 + column]));
        }
    }
    return rows;
}

using Clock = std::chrono::steady_clock;

class On_a_pty {
  public:
    struct Output {
        std::size_t bytes = 0;
        Clock::time_point last;  // when the last of them came
    };

    // Runs `arguments` (the program first, looked for on PATH) in `folder` on a terminal of
    // `columns` by `rows`, with TERM and a UTF-8 locale set.
    On_a_pty(const std::vector<std::string>& arguments, const std::string& folder,
             const std::string& terminal_type, int columns, int rows) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        started_ = Clock::now();
        child_ = forkpty(&master_, nullptr, nullptr, &size);
        if (child_ < 0) {
            std::perror("forkpty");
            std::exit(1);
        }
        if (child_ == 0) {
            if (chdir(folder.c_str()) != 0) {
                _exit(127);
            }
            setenv("TERM", terminal_type.c_str(), 1);
            setenv("LANG", "C.UTF-8", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            setenv("LESSHISTFILE", "-", 1);
            unsetenv("LESS");
            unsetenv("NO_COLOR");
            std::vector<char*> argv;
            for (const std::string& argument : arguments) {
                argv.push_back(const_cast<char*>(argument.c_str()));
            }
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
    }
    ~On_a_pty() {
        if (child_ > 0) {
            kill(child_, SIGTERM);
            read_until_quiet(50);
            waitpid(child_, nullptr, 0);
        }
        close(master_);
    }
    On_a_pty(const On_a_pty&) = delete;
    On_a_pty& operator=(const On_a_pty&) = delete;

    Clock::time_point started() const { return started_; }
    pid_t pid() const { return child_; }

    // What the program writes until it has been quiet for `quiet_ms`.
    Output read_until_quiet(int quiet_ms) {
        Output output{0, Clock::now()};
        pollfd ready{master_, POLLIN, 0};
        while (poll(&ready, 1, quiet_ms) > 0) {
            char buffer[8192];
            ssize_t got = read(master_, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            output.bytes += static_cast<std::size_t>(got);
            output.last = Clock::now();
        }
        return output;
    }

    void send(const std::string& keys) {
        if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
            std::perror("write");
        }
    }

    // Ends the program; its peak resident memory in KB.
    long end_for_peak_resident_kb() {
        kill(child_, SIGKILL);
        int status = 0;
        rusage usage{};
        wait4(child_, &status, 0, &usage);
        child_ = -1;
        return usage.ru_maxrss;
    }

  private:
    int master_ = -1;
    pid_t child_ = -1;
    Clock::time_point started_;
};

}  // namespace fenmoor::bench
