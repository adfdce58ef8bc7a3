#include "reader/startup.hpp"

#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "aids/colour_file.hpp"
#include "aids/help_pages.hpp"
#include "page/page_decoder.hpp"
#include "page/show_page.hpp"
#include "page/story_codes.hpp"
#include "reader/file_error_report.hpp"
#include "reader/reading_loop.hpp"
#include "screen/built_in_screens.hpp"
#include "screen/display_setup.hpp"
#include "screen/screen_image.hpp"
#include "screen/video.hpp"
#include "seam/pc_keys.hpp"
#include "state/story_tables.hpp"

namespace fenmoor {
namespace {

constexpr char snow_option_text[] = "-s-S/s/S s S";

[[noreturn]] void refuse_story_file(Reader& reader) {
    std::string message =
        std::string("\n") + file_error_pieces[story_file_piece] + " has been corrupted.\n";
    reader.pc.console_write(message.c_str());
    reader.pc.exit_program(0);
}

// The loaded file must hold every page of the node table whole: a short or cut file is refused
// here rather than shown as blank pages.
bool holds_every_page(const Reader& reader) {
    std::span<const std::uint8_t> story(reader.story_text, reader.story_length);
    Page_text scratch{};
    for (const Node& node : node_table) {
        if (!decode_page(story, node.text_offset, scratch).complete) {
            return false;
        }
    }
    return true;
}

void load_story_text(Reader& reader) {
    Pc& pc = reader.pc;
    int handle = pc.open_for_reading(story_file_name);
    if (handle < 0) {
        report_story_file_error(reader, opening_piece);
    }
    auto length = static_cast<std::uint32_t>(pc.file_length(handle));
    if (length >= story_file_limit) {
        refuse_story_file(reader);
    }
    auto size = static_cast<std::uint16_t>(length + 1);
    reader.story_text = pc.allocate_far(size);
    if (reader.story_text == nullptr) {
        std::string message = std::string("\n") + file_error_pieces[error_piece] +
                              "allocating memory for " + file_error_pieces[story_file_piece] + "\n";
        pc.console_write(message.c_str());
        pc.exit_program(0);
    }
    int got = pc.read_file(handle, reader.story_text, size);
    if (got < 0) {
        report_story_file_error(reader, reading_piece);
    }
    // Only what the read delivered is the story, whatever the length said.
    reader.story_length = static_cast<std::uint16_t>(
        got < static_cast<int>(length) ? static_cast<std::uint32_t>(got) : length);
    if (pc.close_file(handle) != 0) {
        report_story_file_error(reader, closing_piece);
    }
    if (!holds_every_page(reader)) {
        refuse_story_file(reader);
    }
}

void load_colours(Reader& reader) {
    Pc& pc = reader.pc;
    if (pc.file_exists(colour_file_name) != 0) {
        return;
    }
    int handle = pc.open_for_reading(colour_file_name);
    if (handle < 0) {
        report_file_error(reader, opening_piece, colour_file_piece);
        return;
    }
    if (pc.read_file(handle, reader.colour_bytes.data(), 3) < 0) {
        report_file_error(reader, reading_piece, colour_file_piece);
    }
    if (pc.close_file(handle) != 0) {
        report_file_error(reader, closing_piece, colour_file_piece);
    }
    reader.text_attr = reader.colour_bytes[0];
    reader.door_attr = reader.colour_bytes[1];
    reader.selected_attr = reader.colour_bytes[2];
}

void wait_on_title(Reader& reader) {
    for (;;) {
        std::uint8_t key = reader.pc.read_key();
        if (key == enter_key) {
            return;
        }
        if (key == escape_key) {
            show_help(reader);
            restore_screen(reader);
        }
    }
}

}  // namespace

bool asks_for_snow_check(int argc, const char* const* argv) {
    return argc > 1 && std::strstr(snow_option_text, argv[1]) != nullptr;
}

void start_reader(Reader& reader, int argc, const char* const* argv) {
    reader.current_node = 0;
    reader.colours_changed = 0;
    reader.current_text = 0;
    reader.bookmark_count = 0;
    reader.doors_shown = 0;
    reader.bookmarks_asked = 0;
    reader.text_attr = 0x07;

    reader.snow_check = asks_for_snow_check(argc, argv) ? 1 : 0;
    load_story_text(reader);
    reader.startup_mode = setup_display(reader);
    hide_cursor(reader);
    clear_screen(reader);
    reader.message_attr = is_monochrome(reader) ? 0x07 : 0x17;
    load_colours(reader);

    put_screen(reader, reader.video_base, 0x07, title_screen);
    save_screen(reader);
    reader.bookmarks.fill(empty_slot);
    wait_on_title(reader);

    show_page(reader, reader.current_text);
    save_screen(reader);
}

void run_reader(Pc& pc, int argc, const char* const* argv) {
    Reader reader(pc);
    start_reader(reader, argc, argv);
    reading_loop(reader);
}

}  // namespace fenmoor
