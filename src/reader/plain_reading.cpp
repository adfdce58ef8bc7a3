#include "reader/plain_reading.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "page/page_decoder.hpp"
#include "reader/startup.hpp"
#include "seam/pc_keys.hpp"
#include "state/reader.hpp"
#include "state/story_tables.hpp"

namespace fenmoor {
namespace {

constexpr char prompt[] = "> ";
constexpr char commands_text[] =
    "Type a door's number to go through it, b to go back, h for the start page, r to read the "
    "page again, ? for help, q to quit.";
// The answer to any line that is no command, an empty one too.
constexpr char what_to_type[] = "Type a door's number, b, h, r, ? or q.";
constexpr const char* help_text[] = {
    "Fenmoor, a hypertext poem in 106 pages, read line by line.",
    "Each page is followed by its doors, numbered; a page without doors ends its branch.",
    "  1, 2, ...  go through that door",
    "  b          back to the page above",
    "  h          home: the start page",
    "  r          read this page again",
    "  ?          this help",
    "  q          quit; so does the end of the input",
};
static_assert(node_total == 106, "the help names the number of pages");

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A door's word as the list says it: without the punctuation it carries from its place on the
// page ("peat-smoke," is listed as "peat-smoke").
std::string_view listed_word(std::string_view word) {
    auto is_mark = [](char c) { return c == '\'' || c == '"' || c == ',' || c == '-'; };
    while (!word.empty() && is_mark(word.front())) {
        word.remove_prefix(1);
    }
    while (!word.empty() && is_mark(word.back())) {
        word.remove_suffix(1);
    }
    return word;
}

// The door a line of digits names, counted from 1, however many digits it has (a number past
// every page's doors stays past them), or nothing when the line is not all digits.
std::optional<int> door_number(std::string_view command) {
    constexpr int past_every_door = 1000;
    if (command.empty()) {
        return std::nullopt;
    }
    int number = 0;
    for (char digit : command) {
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        number = std::min(number * 10 + (digit - '0'), past_every_door);
    }
    return number;
}

class Plain_reading {
  public:
    Plain_reading(Reader& reader, Line_console& console) : reader_(reader), console_(console) {}

    void run() {
        console_.write_line(commands_text);
        show_page();
        while (std::optional<std::string> line = console_.read_line(prompt)) {
            if (!take(trimmed(*line))) {
                return;
            }
        }
    }

  private:
    const Node& node() const { return node_table[reader_.current_node]; }

    // False when the command ends the reading.
    bool take(std::string_view command) {
        if (std::optional<int> door = door_number(command)) {
            go_through(*door);
            return true;
        }
        if (command.size() != 1) {
            console_.write_line(what_to_type);
            return true;
        }
        switch (upper_case(static_cast<std::uint8_t>(command[0]))) {
            case 'B':
                go_back();
                return true;
            case 'H':
                go_to(0);
                return true;
            case 'R':
                show_page();
                return true;
            case '?':
                show_help();
                return true;
            case 'Q':
                return false;
            default:
                console_.write_line(what_to_type);
                return true;
        }
    }

    void go_through(int door) {
        const int count = node().door_count;
        if (count == 0) {
            console_.write_line("This branch ends here: b goes back, h to the start page.");
        } else if (door < 1 || door > count) {
            console_.write_line(count == 1
                                    ? std::string("This page has one door, 1.")
                                    : "This page has doors 1 to " + std::to_string(count) + ".");
        } else {
            go_to(node().doors[door - 1].target);
        }
    }

    void go_back() {
        if (reader_.current_node == 0) {
            console_.write_line("This is the start page; no page is above it.");
            return;
        }
        go_to(node().parent);
    }

    void go_to(int node_index) {
        reader_.current_node = static_cast<std::int16_t>(node_index);
        reader_.current_text = node_table[node_index].text_offset;
        show_page();
    }

    void show_page() {
        std::span<const std::uint8_t> story(reader_.story_text, reader_.story_length);
        decode_page(story, reader_.current_text, reader_.page_buffer);
        ++reader_.pages_decoded;

        console_.write_line("");
        console_.write_line(node().title);
        console_.write_line("");
        for (const std::string& line : plain_page_lines(reader_.page_buffer)) {
            console_.write_line(line);
        }
        console_.write_line("");
        if (node().door_count == 0) {
            console_.write_line("The branch ends here.");
            return;
        }
        console_.write_line("Doors:");
        for (int door = 0; door < node().door_count; ++door) {
            console_.write_line(std::to_string(door + 1) + " " +
                                std::string(listed_word(door_words[node().first_word + door])));
        }
    }

    void show_help() {
        for (const char* line : help_text) {
            console_.write_line(line);
        }
        console_.write_line(std::string("You are reading \"") + node().title + "\".");
    }

    Reader& reader_;
    Line_console& console_;
};

}  // namespace

std::vector<std::string> plain_page_lines(const Page_text& page) {
    std::vector<std::string> rows;
    constexpr auto width = static_cast<std::size_t>(screen_columns);
    std::size_t margin = width;
    for (std::size_t row = 0; row < static_cast<std::size_t>(screen_rows); ++row) {
        std::string text(reinterpret_cast<const char*>(page.data()) + row * width, width);
        if (row == 0 && page[0] == end_sign_byte) {
            text[0] = ' ';
        }
        const auto last = text.find_last_not_of(' ');
        text.erase(last == std::string::npos ? 0 : last + 1);
        if (!text.empty()) {
            margin = std::min(margin, text.find_first_not_of(' '));
        }
        rows.push_back(std::move(text));
    }

    std::vector<std::string> lines;
    bool blank_pending = false;
    for (const std::string& row : rows) {
        if (row.empty()) {
            blank_pending = !lines.empty();
            continue;
        }
        if (blank_pending) {
            lines.emplace_back();
            blank_pending = false;
        }
        lines.push_back(row.substr(margin));
    }
    return lines;
}

void run_plain_reader(Pc& pc, Line_console& console) {
    Reader reader(pc);
    load_story_file(reader);
    Plain_reading(reader, console).run();
    pc.release_far(reader.story_text);
    reader.story_text = nullptr;
}

}  // namespace fenmoor
