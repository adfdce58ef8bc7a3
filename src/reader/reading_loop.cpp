#include "reader/reading_loop.hpp"

#include <string>

#include "aids/bookmark_menu.hpp"
#include "aids/colour_chooser.hpp"
#include "aids/help_pages.hpp"
#include "aids/maps.hpp"
#include "aids/page_hints.hpp"
#include "page/show_page.hpp"
#include "page/story_codes.hpp"
#include "reader/quit_sequence.hpp"
#include "screen/video.hpp"
#include "seam/pc_keys.hpp"
#include "state/story_tables.hpp"

namespace fenmoor {
void Reading_loop::run() {
    for (;;) {
        take_key();
    }
}

void Reading_loop::take_key() {
    Key_or_press next = reader_.pc.read_key_or_press();
    if (next.is_press) {
        take_press(next.press);
    } else if (is_extended_prefix(next.key)) {
        take_extended_key(reader_.pc.read_key());
    } else {
        take_plain_key(next.key);
    }
    hint_page(reader_, selection_.selection_active == 1 ? selection_.selected_index : -1);
}

void Reading_loop::take_plain_key(std::uint8_t key) {
    const Node& node = *nodes[reader_.current_node];
    switch (upper_case(key)) {
        case backspace_key:
            if (node.parent >= 1) {
                change_page(node.parent);
            }
            return;
        case enter_key:
            enter_selected_door();
            return;
        case escape_key:
            show_help(reader_);
            restore_screen(reader_);
            after_overlay();
            return;
        case space_key:
            show_or_conceal_doors();
            return;
        case 'B':
            bookmark_menu(reader_);
            if (reader_.bookmark_jump == 1) {
                show_page(reader_, reader_.current_text);
                save_screen(reader_);
            } else {
                restore_screen(reader_);
            }
            after_overlay();
            return;
        case 'C':
            clear_screen(reader_);
            if (choose_colours(reader_) == 1) {
                reader_.colours_changed = 1;
            }
            show_page(reader_, reader_.current_text);
            save_screen(reader_);
            after_overlay();
            return;
        case 'M':
            show_maps(reader_);
            restore_screen(reader_);
            after_overlay();
            return;
        case 'Q':
            quit_reader(reader_);
            restore_screen(reader_);
            after_overlay();
            return;
        default:
            return;
    }
}

void Reading_loop::take_extended_key(std::uint8_t scan_code) {
    switch (scan_code) {
        case f1_scan:
            show_help(reader_);
            restore_screen(reader_);
            after_overlay();
            return;
        case home_scan:
            if (reader_.current_node != 0) {
                change_page(0);
            }
            return;
        case page_up_scan:
            if (reader_.current_node != 0) {
                change_page(nodes[reader_.current_node]->parent);
            }
            return;
        case down_scan:
            select_next_door();
            return;
        case page_down_scan:
            enter_selected_door();
            return;
        default:
            return;
    }
}

// A press on a door's word goes through it as Down and Enter would, shown or not; one on the
// end-of-branch sign goes back as PgUp does; anywhere else it shows the doors with the first
// selected, as the first Down does, or conceals them again, as Space does.
void Reading_loop::take_press(const Pointer_press& press) {
    if (!press.is_reading_press()) {
        return;
    }
    const Node& node = *nodes[reader_.current_node];
    if (int door = door_at(press.cell()); door >= 0) {
        change_page(node.doors[door].target);
    } else if (press.cell() == 0 && reader_.page_buffer[0] == end_sign_byte &&
               reader_.current_node != 0) {
        change_page(node.parent);
    } else if (reader_.doors_shown == 0) {
        select_next_door();
    } else {
        show_or_conceal_doors();
    }
}

// The door of the current page whose word covers this cell, or -1.
int Reading_loop::door_at(int cell) const {
    const Node& node = *nodes[reader_.current_node];
    for (int door = 0; door < node.door_count; ++door) {
        const Door& place = node.doors[door];
        int first = (place.row - 1) * screen_columns + (place.col - 1);
        int length =
            static_cast<int>(std::char_traits<char>::length(door_words[node.first_word + door]));
        if (cell >= first && cell < first + length) {
            return door;
        }
    }
    return -1;
}

void Reading_loop::draw_door(int door, std::uint16_t attr) {
    const Node& node = *nodes[reader_.current_node];
    const Door& place = node.doors[door];
    put_text(reader_, cell_address(reader_, place.row, place.col), attr,
             door_words[node.first_word + door]);
}

void Reading_loop::draw_all_doors(std::uint16_t attr) {
    for (int door = 0; door < nodes[reader_.current_node]->door_count; ++door) {
        draw_door(door, attr);
    }
}

void Reading_loop::select_next_door() {
    const Node& node = *nodes[reader_.current_node];
    const int count = node.door_count;
    if (count < 1) {
        return;
    }
    Door_selection& s = selection_;
    if (reader_.doors_shown == 0) {
        draw_all_doors(reader_.door_attr);
        reader_.doors_shown = 1;
        s.selected_index = 0;
    }
    if (count == 1) {
        if (s.selection_active == 1) {
            return;
        }
        s.selected_index = 0;
        draw_door(0, reader_.selected_attr);
        s.selection_active = 1;
        return;
    }
    if (s.selection_active == 0 || s.selected_index == count - 1) {
        if (s.selected_index == count - 1) {
            draw_door(s.selected_index, reader_.door_attr);
        }
        s.selected_index = 0;
        draw_door(0, reader_.selected_attr);
        s.selection_active = 1;
        return;
    }
    draw_door(s.selected_index, reader_.door_attr);
    ++s.selected_index;
    draw_door(s.selected_index, reader_.selected_attr);
}

void Reading_loop::show_or_conceal_doors() {
    const Node& node = *nodes[reader_.current_node];
    if (node.door_count < 1) {
        return;
    }
    if (reader_.doors_shown == 0) {
        draw_all_doors(reader_.door_attr);
        reader_.doors_shown = 1;
        selection_.selected_index = 0;
        return;
    }
    draw_all_doors(reader_.text_attr);
    reader_.doors_shown = 0;
    selection_.selected_index = 0;
    selection_.selection_active = 0;
}

void Reading_loop::enter_selected_door() {
    if (reader_.doors_shown == 1 && selection_.selection_active == 1) {
        change_page(nodes[reader_.current_node]->doors[selection_.selected_index].target);
    }
}

void Reading_loop::change_page(std::int16_t node) {
    reader_.current_node = node;
    reader_.current_text = nodes[node]->text_offset;
    show_page(reader_, reader_.current_text);
    save_screen(reader_);
    reader_.doors_shown = 0;
    selection_.selection_active = 0;
}

void Reading_loop::after_overlay() {
    reader_.doors_shown = 0;
    selection_.selection_active = 0;
}

void reading_loop(Reader& reader) {
    Reading_loop loop(reader);
    loop.run();
}

}  // namespace fenmoor
