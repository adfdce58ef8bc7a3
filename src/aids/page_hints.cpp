#include "aids/page_hints.hpp"

#include <cstddef>

#include "screen/built_in_screens.hpp"
#include "state/story_tables.hpp"

namespace fenmoor {

void hint_page(Reader& reader, int selected_door) {
    const Node& node = *nodes[reader.current_node];
    Display_hint hint;
    hint.shown = Shown::page;
    hint.title = node.title;
    hint.page_text = reinterpret_cast<const char*>(reader.page_buffer.data());
    hint.door_count = node.door_count;
    for (int door = 0; door < node.door_count; ++door) {
        hint.doors[static_cast<std::size_t>(door)] = {
            door_words[node.first_word + door], static_cast<std::uint8_t>(node.doors[door].row),
            static_cast<std::uint8_t>(node.doors[door].col)};
    }
    hint.selected = selected_door;
    reader.pc.display_hint(hint);
}

void hint_bookmarks(Reader& reader, int marked_line, const char* prompt, const char* answers) {
    Display_hint hint;
    hint.shown = Shown::bookmarks;
    hint.image = bookmark_screen;
    for (std::uint8_t slot : reader.bookmarks) {
        if (slot >= node_total) {
            break;
        }
        hint.lines[static_cast<std::size_t>(hint.line_count++)] = node_table[slot].title;
    }
    hint.selected = marked_line;
    hint.prompt = prompt;
    hint.answers = answers;
    reader.pc.display_hint(hint);
}

}  // namespace fenmoor
