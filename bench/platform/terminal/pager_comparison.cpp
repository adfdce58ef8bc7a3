// Run: build/bench/pager_comparison [RUNS [READER]]. The reader (this build's, or READER) beside
// the system's pager, each on its own pseudo-terminal of 80x25, in one run: the time from start to
// the first screen drawn, the peak resident memory, and the processor time of one page turn (the
// reader: Enter through a door of the start page, PgUp back; the pager: a page down and a page back
// through the work's own text as one verse file). Medians over RUNS starts (9 unless given) and
// over every page turn; the ratios reader / pager are printed last. The pager is `less` from PATH,
// or FENMOOR_PAGER.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "page/page_decoder.hpp"
#include "platform/cp437.hpp"
#include "state/story_tables.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// No output for this long: what a key asked for is drawn. Processor time is read from the
// kernel's account of the process, so this wait costs the figures nothing.
constexpr int quiet_ms = 60;
constexpr int page_turns = 40;

void append_utf8(std::string& text, char32_t character) {
    if (character < 0x80) {
        text += static_cast<char>(character);
    } else if (character < 0x800) {
        text += static_cast<char>(0xC0 | (character >> 6));
        text += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (character >> 12));
        text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (character & 0x3F));
    }
}

// Every page of the work, decoded, as the lines of one text file: what the pager reads.
std::string verse_file() {
    std::ifstream in(FENMOOR_STORY_FILE, std::ios::binary);
    std::string story{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(story.data()),
                                        story.size());
    std::string text;
    for (const fenmoor::Node& node : fenmoor::node_table) {
        fenmoor::Page_text page{};
        fenmoor::decode_page(bytes, node.text_offset, page);
        for (std::size_t row = 0; row < 25; ++row) {
            std::size_t end = 80;
            while (end > 0 && (page[row * 80 + end - 1] == ' ' || page[row * 80 + end - 1] == 0)) {
                --end;
            }
            for (std::size_t column = 0; column < end; ++column) {
                append_utf8(text, fenmoor::cp437_to_unicode(page[row * 80 + column]));
            }
            text += '\n';
        }
    }
    return text;
}

struct Program {
    std::string name;
    std::vector<std::string> arguments;  // the first is the program
    std::vector<std::string> turn_keys;  // pressed in turn, each one page turn
    std::string before_turns;            // pressed once before the turns
    std::string between_turns;           // pressed before each turn, not counted
};

class On_a_pty {
  public:
    On_a_pty(const Program& program, const std::string& folder) {
        winsize size{};
        size.ws_col = 80;
        size.ws_row = 25;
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
            setenv("TERM", "xterm-256color", 1);
            setenv("LANG", "C.UTF-8", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            setenv("LESSHISTFILE", "-", 1);
            unsetenv("LESS");
            unsetenv("NO_COLOR");
            std::vector<char*> argv;
            for (const std::string& argument : program.arguments) {
                argv.push_back(const_cast<char*>(argument.c_str()));
            }
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
    }
    ~On_a_pty() {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        close(master_);
    }
    On_a_pty(const On_a_pty&) = delete;
    On_a_pty& operator=(const On_a_pty&) = delete;

    // Reads until the program has been quiet for a while; the time of the last byte read.
    Clock::time_point drawn() {
        Clock::time_point last = Clock::now();
        pollfd output{master_, POLLIN, 0};
        while (poll(&output, 1, quiet_ms) > 0) {
            char buffer[8192];
            if (read(master_, buffer, sizeof buffer) <= 0) {
                break;
            }
            last = Clock::now();
        }
        return last;
    }
    void press(const std::string& keys) {
        if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
            std::perror("write");
        }
        drawn();
    }
    double start_up_ms() {
        return std::chrono::duration<double, std::milli>(drawn() - started_).count();
    }

    // Processor time the process has had, in nanoseconds.
    long long processor_ns() const {
        std::ifstream stat("/proc/" + std::to_string(child_) + "/schedstat");
        long long ran = 0;
        stat >> ran;
        return ran;
    }
    // Ends the program; its peak resident memory in KB.
    long peak_resident_kb() {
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

template <typename T>
double median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1
               ? static_cast<double>(values[middle])
               : (static_cast<double>(values[middle - 1]) + static_cast<double>(values[middle])) /
                     2;
}

struct Figures {
    double start_up_ms = 0;
    double peak_kb = 0;
    double turn_us = 0;
};

Figures measure(const Program& program, const std::string& folder, int runs) {
    std::vector<double> start_ups;
    std::vector<long> peaks;
    std::vector<long long> turns;
    for (int run = 0; run < runs; ++run) {
        On_a_pty on(program, folder);
        start_ups.push_back(on.start_up_ms());
        on.press(program.before_turns);
        for (int turn = 0; turn < page_turns; ++turn) {
            for (const std::string& key : program.turn_keys) {
                if (!program.between_turns.empty()) {
                    on.press(program.between_turns);
                }
                long long before = on.processor_ns();
                on.press(key);
                turns.push_back(on.processor_ns() - before);
            }
        }
        peaks.push_back(on.peak_resident_kb());
    }
    Figures figures{median(start_ups), median(peaks), median(turns) / 1000.0};
    std::printf("%-8s start-up %6.2f ms   peak resident %6.0f KB   page turn %7.1f us\n",
                program.name.c_str(), figures.start_up_ms, figures.peak_kb, figures.turn_us);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const char* pager = std::getenv("FENMOOR_PAGER");
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pager_comparison." + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(FENMOOR_STORY_FILE, folder / "marshlnd.htx");
    std::ofstream(folder / "fenmoor.txt", std::ios::binary) << verse_file();

    // The reader: the title, Enter to the start page, then Down (the doors shown, not counted)
    // before each turn through the first door and back.
    Program reader{
        "reader", {argc > 2 ? argv[2] : FENMOOR_PROGRAM}, {"\r", "\x1b[5~"}, "\r", "\x1b[B"};
    // The pager: a page down and a page back, over and over.
    Program paging{"pager", {pager ? pager : "less", "fenmoor.txt"}, {" ", "b"}, "", ""};

    std::printf("80x25, xterm-256color, medians of %d starts and %d page turns each\n", runs,
                runs * page_turns * 2);
    Figures ours = measure(reader, folder.string(), runs);
    Figures theirs = measure(paging, folder.string(), runs);
    std::printf("reader / pager: start-up %.2fx, peak resident memory %.2fx, page turn %.2fx\n",
                ours.start_up_ms / theirs.start_up_ms, ours.peak_kb / theirs.peak_kb,
                ours.turn_us / theirs.turn_us);
    std::filesystem::remove_all(folder);
}
