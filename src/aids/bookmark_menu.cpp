#include "aids/bookmark_menu.hpp"

#include <cstdint>

#include "aids/page_hints.hpp"
#include "screen/built_in_screens.hpp"
#include "screen/screen_image.hpp"
#include "screen/video.hpp"
#include "screen/yes_no_question.hpp"
#include "seam/pc_keys.hpp"
#include "state/story_tables.hpp"

namespace fenmoor {
namespace {

// Where the menu writes over the bookmark screen.
constexpr int line_column = 16;  // prompt line and list lines, 60 columns from here
constexpr int first_list_row = 10;
constexpr int marker_column = 13;

constexpr char blank_line[] =
    "                                                            ";  // 60 blanks
static_assert(sizeof blank_line == 61);
constexpr char selection_marker[] = "\x04";
constexpr char no_marker[] = " ";

constexpr char load_question[] = "Load existing bookmark file? (y/n)";
constexpr char continue_hint[] = "Press ESC to continue reading.";
constexpr char jump_hint[] = "Select with \x19 arrow, press Enter to jump.";
constexpr char erase_question[] = "Erase all? (y/n)";
constexpr char erase_hint[] = "Select line to erase (\x19), press Enter.";

void clear_prompt_line(Reader& reader) {
    put_text(reader, cell_address(reader, prompt_row, line_column), reader.message_attr,
             blank_line);
}

void draw_list_line(Reader& reader, int line) {
    put_text(reader, cell_address(reader, first_list_row + line, line_column), reader.message_attr,
             node_table[reader.bookmarks[static_cast<std::size_t>(line)]].title);
}

void clear_list(Reader& reader) {
    for (int line = 0; line < bookmark_slots; ++line) {
        put_text(reader, cell_address(reader, first_list_row + line, line_column),
                 reader.message_attr, blank_line);
    }
}

void draw_marker(Reader& reader, int line, const char* marker) {
    put_text(reader, cell_address(reader, first_list_row + line, marker_column),
             reader.message_attr, marker);
}

// Asked once per run, at the first opening, and only when the file is there.
void load_question_once(Reader& reader) {
    if (!first_look_finds_bookmark_file(reader)) {
        return;
    }
    show_prompt(reader, 24, load_question);
    hint_bookmarks(reader, -1, load_question, "yn");
    if (answer_is_yes(reader)) {
        load_bookmark_file(reader);
    }
    clear_prompt_line(reader);
}

struct Line_choice {
    int line;     // where the marker stands
    bool chosen;  // true for Enter, false for Esc
};

// The marker on line 0, moved down over the used lines by the Down arrow and round from the
// last to the first, until Enter or Esc. The marker is left where it stands.
Line_choice select_line(Reader& reader, const char* hint) {
    int line = 0;
    draw_marker(reader, line, selection_marker);
    for (;;) {
        hint_bookmarks(reader, line, hint);
        std::uint8_t key = reader.pc.read_key();
        if (is_extended_prefix(key)) {
            if (reader.pc.read_key() == down_scan) {
                draw_marker(reader, line, no_marker);
                line = line + 1 < reader.bookmark_count ? line + 1 : 0;
                draw_marker(reader, line, selection_marker);
            }
        } else if (key == escape_key) {
            return {line, false};
        } else if (key == enter_key) {
            return {line, true};
        }
    }
}

void set_bookmark(Reader& reader) {
    reader.bookmark_jump = 0;
    if (reader.bookmark_count == bookmark_slots) {
        return;
    }
    const int line = reader.bookmark_count;
    reader.bookmarks[static_cast<std::size_t>(line)] =
        static_cast<std::uint8_t>(reader.current_node & 0xFF);
    draw_list_line(reader, line);
    ++reader.bookmark_count;
    show_prompt(reader, 26, continue_hint);
    hint_bookmarks(reader, -1, continue_hint);
}

// True when the reader chose a page to jump to.
bool jump(Reader& reader) {
    if (reader.bookmark_count == 0) {
        return false;
    }
    reader.bookmark_jump = 1;
    clear_prompt_line(reader);
    show_prompt(reader, 20, jump_hint);
    Line_choice choice = select_line(reader, jump_hint);
    if (!choice.chosen) {
        clear_prompt_line(reader);
        draw_marker(reader, choice.line, no_marker);
        hint_bookmarks(reader, -1);
        return false;
    }
    // The screen stays as it is: the reading loop draws the page anew.
    reader.current_node = reader.bookmarks[static_cast<std::size_t>(choice.line)];
    reader.current_text = node_table[reader.current_node].text_offset;
    return true;
}

void erase_one(Reader& reader) {
    clear_prompt_line(reader);
    show_prompt(reader, 20, erase_hint);
    Line_choice choice = select_line(reader, erase_hint);
    clear_prompt_line(reader);
    draw_marker(reader, choice.line, no_marker);
    if (!choice.chosen) {
        hint_bookmarks(reader, -1);
        return;
    }
    reader.bookmarks[static_cast<std::size_t>(choice.line)] = empty_slot;
    --reader.bookmark_count;
    if (reader.bookmark_count == 0) {
        reader.bookmarks_erased = 1;
    }
    pack_bookmarks(reader);
    clear_list(reader);
    draw_bookmark_list(reader);
    hint_bookmarks(reader, -1);
}

void erase(Reader& reader) {
    if (reader.bookmark_count == 0) {
        return;
    }
    clear_prompt_line(reader);
    show_prompt(reader, 33, erase_question);
    hint_bookmarks(reader, -1, erase_question, "yn");
    for (;;) {
        std::uint8_t key = upper_case(reader.pc.read_key());
        if (key == 'Y') {
            reader.bookmark_count = 0;
            reader.bookmarks_erased = 1;
            clear_prompt_line(reader);
            reader.bookmarks.fill(empty_slot);
            clear_list(reader);
            hint_bookmarks(reader, -1);
            return;
        }
        if (key == escape_key) {
            clear_prompt_line(reader);
            hint_bookmarks(reader, -1);
            return;
        }
        if (key == 'N') {
            erase_one(reader);
            return;
        }
    }
}

}  // namespace

void draw_bookmark_list(Reader& reader) {
    for (int line = 0;
         line < bookmark_slots && is_node_index(reader.bookmarks[static_cast<std::size_t>(line)]);
         ++line) {
        draw_list_line(reader, line);
    }
}

void bookmark_menu(Reader& reader) {
    put_screen(reader, reader.video_base, 0x07, bookmark_screen);
    if (reader.bookmarks_asked == 0) {
        load_question_once(reader);
    }
    draw_bookmark_list(reader);
    hint_bookmarks(reader, -1);
    // Letters are compared as plain bytes, so the scan code after a 0x00 counts as a letter:
    // the Del key (scan code 0x53, "S") sets a bookmark.
    for (;;) {
        switch (upper_case(reader.pc.read_key())) {
            case escape_key:
                return;
            case 'S':
                set_bookmark(reader);
                break;
            case 'J':
                if (jump(reader)) {
                    return;
                }
                break;
            case 'E':
                erase(reader);
                break;
            default:
                break;
        }
    }
}

}  // namespace fenmoor
