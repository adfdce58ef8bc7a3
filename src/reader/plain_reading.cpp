#include "reader/plain_reading.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "aids/bookmark_file.hpp"
#include "page/page_decoder.hpp"
#include "reader/plain_page.hpp"
#include "reader/startup.hpp"
#include "seam/exit_status.hpp"
#include "seam/pc_keys.hpp"
#include "state/reader.hpp"
#include "state/story_tables.hpp"

namespace fenmoor {
namespace {

constexpr char prompt[] = "> ";
constexpr char commands_text[] =
    "Type a door's number to go through it, b to go back, h for the start page, r to read the "
    "page again, s to keep a bookmark, l to list them, j and a number to go to one, ? for help, "
    "q to quit.";
// The answer to any line that is no command, an empty one too.
constexpr char what_to_type[] = "Type a door's number, b, h, r, s, l, j and a number, ? or q.";
constexpr const char* help_text[] = {
    "Fenmoor, a hypertext poem in 106 pages, read line by line.",
    "Each page is followed by its doors, numbered; a page without doors ends its branch.",
    "  1, 2, ...  go through that door",
    "  b          back to the page above",
    "  h          home: the start page",
    "  r          read this page again",
    "  s          keep this page as a bookmark, at once (up to 12, in bookmark.dat)",
    "  l          list the bookmarks, numbered",
    "  j 2        go to bookmark 2",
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

// The door or bookmark a line of digits names, counted from 1, however many digits it has (a
// number past every page's doors stays past them), or nothing when the line is not all digits.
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
        if (!command.empty() && upper_case(static_cast<std::uint8_t>(command[0])) == 'J') {
            jump(trimmed(command.substr(1)));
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
            case 'S':
                keep_bookmark();
                return true;
            case 'L':
                list_bookmarks();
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
        for (const std::string& line : plain_page_lines(reader_.page_buffer, node().title)) {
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

    // The bookmarks saved by earlier runs, read at the first bookmark command of the run, as the
    // bookmark menu's question would have been answered yes: so a bookmark kept here never
    // replaces saved ones that this run has not read.
    void load_bookmarks_once() {
        if (reader_.bookmarks_asked == 0 && first_look_finds_bookmark_file(reader_)) {
            load_bookmark_file(reader_);
        }
    }

    const char* bookmark_title(int number) const {
        return node_table[reader_.bookmarks[static_cast<std::size_t>(number - 1)]].title;
    }

    // Kept in the next free slot and saved at once, as the quit sequence saves them.
    void keep_bookmark() {
        load_bookmarks_once();
        reader_.bookmark_jump = 0;
        if (reader_.bookmark_count == bookmark_slots) {
            console_.write_line("The list of 12 bookmarks is full, so this page was not added.");
            return;
        }
        reader_.bookmarks[static_cast<std::size_t>(reader_.bookmark_count)] =
            static_cast<std::uint8_t>(reader_.current_node & 0xFF);
        ++reader_.bookmark_count;
        const std::string number = std::to_string(reader_.bookmark_count);
        if (save_bookmark_file(reader_)) {
            reader_.bookmarks_unsaved = 0;
            console_.write_line("Kept as bookmark " + number + ": " + node().title + ".");
        } else {
            reader_.bookmarks_unsaved = 1;
            console_.write_line("Kept as bookmark " + number +
                                " for this reading, but not saved: " + node().title + ".");
        }
    }

    void list_bookmarks() {
        load_bookmarks_once();
        if (reader_.bookmark_count == 0) {
            console_.write_line("No bookmarks yet: s keeps this page as one.");
            return;
        }
        console_.write_line("Bookmarks:");
        for (int number = 1; number <= reader_.bookmark_count; ++number) {
            console_.write_line(std::to_string(number) + " " + bookmark_title(number));
        }
    }

    void jump(std::string_view argument) {
        load_bookmarks_once();
        const int count = reader_.bookmark_count;
        if (count == 0) {
            console_.write_line("No bookmarks yet: s keeps this page as one.");
            return;
        }
        std::optional<int> number = door_number(argument);
        if (!number || *number < 1 || *number > count) {
            console_.write_line(count == 1 ? std::string("There is one bookmark: j 1 goes to it.")
                                           : "The bookmarks are 1 to " + std::to_string(count) +
                                                 ": j and a number goes to one, l lists them.");
            return;
        }
        reader_.bookmark_jump = 1;
        go_to(reader_.bookmarks[static_cast<std::size_t>(*number - 1)]);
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

int run_plain_reader(Pc& pc, Line_console& console) {
    Reader reader(pc);
    load_story_file(reader);
    reader.bookmarks.fill(empty_slot);  // as start-up empties them
    Plain_reading(reader, console).run();
    pc.release_far(reader.story_text);
    reader.story_text = nullptr;
    return reader.bookmarks_unsaved == 1 ? exit_save_failed : exit_quit;
}

}  // namespace fenmoor
