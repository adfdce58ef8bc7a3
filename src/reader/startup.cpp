#include "reader/startup.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "aids/bookmark_file.hpp"
#include "aids/colour_file.hpp"
#include "aids/help_pages.hpp"
#include "aids/page_hints.hpp"
#include "page/show_page.hpp"
#include "page/story_checksum.hpp"
#include "page/story_codes.hpp"
#include "reader/reading_loop.hpp"
#include "screen/built_in_screens.hpp"
#include "screen/display_setup.hpp"
#include "screen/file_error_report.hpp"
#include "screen/screen_hints.hpp"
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
    reader.pc.exit_program(exit_story_file);
}

// Only the story file the tables were built with is shown: any other, cut short, grown or with a
// byte changed, is refused here rather than shown as garbage or blank pages. The story compiler
// has checked that every page of that file decodes whole at its node's offset.
bool is_the_built_story(const Reader& reader) {
    std::span<const std::uint8_t> story(reader.story_text, reader.story_length);
    return story.size() == story_file_size && story_checksum(story) == story_file_checksum;
}

}  // namespace

void load_story_file(Reader& reader) {
    Pc& pc = reader.pc;
    int handle = pc.open_for_reading(story_file_name);
    if (handle < 0) {
        report_story_file_error(reader, opening_piece);
    }
    const std::int32_t found_length = pc.file_length(handle);
    if (found_length < 0) {
        report_story_file_error(reader, reading_piece);  // the file is there, its length not
    }
    auto length = static_cast<std::uint32_t>(found_length);
    if (length >= story_file_limit) {
        refuse_story_file(reader);
    }
    auto size = static_cast<std::uint16_t>(length + 1);
    reader.story_text = pc.allocate_far(size);
    if (reader.story_text == nullptr) {
        std::string message = std::string("\n") + file_error_pieces[error_piece] +
                              "allocating memory for " + file_error_pieces[story_file_piece] + "\n";
        pc.console_write(message.c_str());
        pc.exit_program(exit_memory);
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
    if (!is_the_built_story(reader)) {
        refuse_story_file(reader);
    }
}

namespace {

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
    // One byte more than the file should hold, to tell a longer file from a right one.
    std::array<std::uint8_t, 4> bytes{};
    const int got = pc.read_file(handle, bytes.data(), static_cast<std::uint16_t>(bytes.size()));
    if (got < 0) {
        report_file_error(reader, reading_piece, colour_file_piece);
    }
    if (pc.close_file(handle) != 0) {
        report_file_error(reader, closing_piece, colour_file_piece);
    }
    // Anything but three readable colours would hide the text: the defaults stay instead, and
    // are saved only if the reader changes them.
    const std::array<std::uint8_t, 3> colours = {bytes[0], bytes[1], bytes[2]};
    if (got != 3 || !are_readable(colours)) {
        return;
    }
    reader.colour_bytes = colours;
    reader.text_attr = colours[0];
    reader.door_attr = colours[1];
    reader.selected_attr = colours[2];
}

// Enter, or a press of the pointer anywhere on the screen, begins.
void wait_on_title(Reader& reader) {
    for (;;) {
        Key_or_press next = reader.pc.read_key_or_press();
        if (next.is_press) {
            if (next.press.is_reading_press()) {
                return;
            }
            continue;
        }
        std::uint8_t key = next.key;
        if (key == enter_key) {
            return;
        }
        if (key == escape_key) {
            show_help(reader);
            restore_screen(reader);
            hint_image(reader, Shown::title, title_screen);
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
    load_story_file(reader);
    for (const char* name : {bookmark_file_name, bookmark_backup_name, colour_file_name}) {
        reader.pc.remove_unfinished_saves(name);
    }
    reader.startup_mode = setup_display(reader);
    hide_cursor(reader);
    clear_screen(reader);
    reader.message_attr = is_monochrome(reader) ? 0x07 : 0x17;
    load_colours(reader);

    put_screen(reader, reader.video_base, 0x07, title_screen);
    save_screen(reader);
    hint_image(reader, Shown::title, title_screen);
    reader.bookmarks.fill(empty_slot);
    wait_on_title(reader);

    show_page(reader, reader.current_text);
    save_screen(reader);
    hint_page(reader, -1);
}

void run_reader(Pc& pc, int argc, const char* const* argv) {
    Reader reader(pc);
    start_reader(reader, argc, argv);
    reading_loop(reader);
}

}  // namespace fenmoor
