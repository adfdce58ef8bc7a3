// Run: build/bench/pager_comparison [RUNS [READER]]. The reader (this build's, or READER) beside
// the system's pager, each on its own pseudo-terminal of 80x25, in one run: the time from start to
// the first screen drawn, the peak resident memory, and the processor time of one page turn (the
// reader: Enter through a door of the start page, PgUp back; the pager: a page down and a page back
// through the work's own text as one verse file). Medians over RUNS starts (9 unless given) and
// over every page turn; the ratios reader / pager are printed last. The pager is `less` from PATH,
// or FENMOOR_PAGER.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "on_a_pty.hpp"

namespace {

using fenmoor::bench::Clock;

// No output for this long: what a key asked for is drawn. Processor time is read from the
// kernel's account of the process, so this wait costs the figures nothing.
constexpr int quiet_ms = 60;
constexpr int page_turns = 40;

// Every page of the work, decoded, as the lines of one text file: what the pager reads.
std::string verse_file() {
    std::string story = fenmoor::bench::story_file();
    std::string text;
    for (int node = 0; node < fenmoor::node_total; ++node) {
        for (const std::string& row : fenmoor::bench::page_rows(story, node)) {
            text += row;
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

// A program on its own 80x25 terminal, timed and measured by the kernel's account of it.
class Measured {
  public:
    Measured(const Program& program, const std::string& folder)
        : on_(program.arguments, folder, "xterm-256color", 80, 25) {}

    double start_up_ms() {
        Clock::time_point drawn = on_.read_until_quiet(quiet_ms).last;
        return std::chrono::duration<double, std::milli>(drawn - on_.started()).count();
    }
    void press(const std::string& keys) {
        on_.send(keys);
        on_.read_until_quiet(quiet_ms);
    }
    // Processor time the process has had, in nanoseconds.
    long long processor_ns() const {
        std::ifstream stat("/proc/" + std::to_string(on_.pid()) + "/schedstat");
        long long ran = 0;
        stat >> ran;
        return ran;
    }
    long peak_resident_kb() { return on_.end_for_peak_resident_kb(); }

  private:
    fenmoor::bench::On_a_pty on_;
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
        Measured on(program, folder);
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
