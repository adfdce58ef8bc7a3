// Run: build/bench/terminal_bytes. The bytes the reader writes to its terminal for each action,
// read from the master side of a pseudo-terminal it runs on: start-up to the title, the first
// Down (all doors shown), each further door step, and each page turn (Enter through every door
// of the start page and PgUp back), beside the page's own text bytes: its rows as UTF-8 up to
// their last character, with a line end each, as the page would be as a text file. For a few
// terminal types, in an 80x25 window and in a larger one where the picture is centred.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "on_a_pty.hpp"

namespace {

using fenmoor::bench::On_a_pty;

constexpr int quiet_ms = 150;  // no output for this long: the action is drawn

std::size_t page_text_bytes(const std::string& story, int node) {
    std::vector<std::string> rows = fenmoor::bench::page_rows(story, node);
    std::size_t total = 0;
    std::size_t line_ends = 0;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        total += rows[row].size();
        if (!rows[row].empty()) {
            line_ends = row + 1;
        }
    }
    return total + line_ends;
}

// The reader on its own terminal: the bytes it writes for each key.
class Reader_on_a_pty {
  public:
    Reader_on_a_pty(const std::string& folder, const std::string& terminal_type, int columns,
                    int rows)
        : on_({FENMOOR_PROGRAM}, folder, terminal_type, columns, rows) {}

    std::size_t drawn() { return on_.read_until_quiet(quiet_ms).bytes; }
    std::size_t press(const std::string& key) {
        on_.send(key);
        return drawn();
    }

  private:
    On_a_pty on_;
};

const std::string down = "\x1b[B";
const std::string enter = "\r";
const std::string page_up = "\x1b[5~";

void measure(const std::string& folder, const std::string& story, const std::string& type,
             int columns, int rows) {
    Reader_on_a_pty reader(folder, type, columns, rows);
    std::size_t start_up = reader.drawn();
    std::size_t first_page = reader.press(enter);
    std::vector<std::size_t> steps;
    std::size_t first_down = 0;
    std::printf("\n%s, %dx%d: start-up to the title %zu B, title to the start page %zu B\n",
                type.c_str(), columns, rows, start_up, first_page);
    std::printf("  %-28s %8s %10s %7s\n", "page turn", "sent", "page text", "ratio");
    const fenmoor::Node& start = fenmoor::node_table[0];
    double worst = 0;
    for (int door = 0; door < start.door_count; ++door) {
        for (int step = 0; step <= door; ++step) {
            std::size_t sent = reader.press(down);
            if (door == 0) {
                first_down = sent;
            } else if (step > 0) {
                steps.push_back(sent);
            }
        }
        int target = start.doors[door].target;
        for (auto [name, node, key] : {std::tuple{"through door ", target, enter},
                                       std::tuple{"back to the start from ", 0, page_up}}) {
            std::size_t sent = reader.press(key);
            std::size_t text = page_text_bytes(story, node);
            double ratio = static_cast<double>(sent) / static_cast<double>(text);
            worst = std::max(worst, ratio);
            std::string label = std::string(name) + std::to_string(door + 1);
            std::printf("  %-28s %6zu B %8zu B %7.3f\n", label.c_str(), sent, text, ratio);
        }
    }
    std::size_t most = *std::max_element(steps.begin(), steps.end());
    double mean = 0;
    for (std::size_t sent : steps) {
        mean += static_cast<double>(sent) / static_cast<double>(steps.size());
    }
    std::printf(
        "  first Down (all doors shown) %zu B; door step: mean %.1f B, at most %zu B "
        "(%zu steps)\n  page turn at most %.3f of the page's text\n",
        first_down, mean, most, steps.size(), worst);
}

}  // namespace

int main() {
    std::string story = fenmoor::bench::story_file();
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("terminal_bytes." + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(FENMOOR_STORY_FILE, folder / "marshlnd.htx");
    for (const char* type : {"xterm-256color", "tmux-256color", "linux"}) {
        measure(folder.string(), story, type, 80, 25);
    }
    measure(folder.string(), story, "xterm-256color", 120, 40);
    std::filesystem::remove_all(folder);
}
