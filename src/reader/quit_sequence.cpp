#include "reader/quit_sequence.hpp"

#include "aids/bookmark_file.hpp"
#include "aids/bookmark_menu.hpp"
#include "aids/colour_file.hpp"
#include "aids/page_hints.hpp"
#include "screen/built_in_screens.hpp"
#include "screen/screen_hints.hpp"
#include "screen/screen_image.hpp"
#include "screen/video.hpp"
#include "screen/yes_no_question.hpp"

namespace fenmoor {
namespace {

bool ask(Reader& reader, int column, const char* question) {
    show_prompt(reader, column, question);
    hint_prompt(reader, question, "yn");
    return answer_is_yes(reader);
}

// Bookmarks to save, or an erased list to save over the file that still holds them.
bool offers_bookmarks(Reader& reader) {
    return reader.bookmarks[0] != empty_slot ||
           (reader.bookmarks_erased == 1 && reader.pc.file_exists(bookmark_file_name) == 0);
}

}  // namespace

void quit_reader(Reader& reader) {
    if (offers_bookmarks(reader)) {
        put_screen(reader, reader.video_base, 0x07, bookmark_screen);
        draw_bookmark_list(reader);
        hint_bookmarks(reader, -1);
        if (ask(reader, 30, "Save bookmarks? (y/n)")) {
            reader.bookmarks_unsaved = save_bookmark_file(reader) ? 0 : 1;
        }
    }
    clear_screen(reader);
    hint_blank(reader);

    if (reader.colours_changed == 1) {
        if (ask(reader, 26, "Save new colours? (y/n)")) {
            reader.colours_unsaved = save_colour_file(reader) ? 0 : 1;
        }
        clear_screen(reader);
        hint_blank(reader);
    }

    if (!ask(reader, 23, "Are you sure you want to quit? (y/n)")) {
        return;  // nothing is reset: the next Q asks the same questions
    }
    if (reader.startup_mode == 0) {
        clear_screen(reader);
    } else {
        set_video_mode(reader, reader.startup_mode);
    }
    reader.pc.release_far(reader.story_text);
    reader.story_text = nullptr;
    reader.story_length = 0;
    // A save asked for at an earlier Q and failed there counts until a later one succeeds.
    const bool unsaved = reader.bookmarks_unsaved == 1 || reader.colours_unsaved == 1;
    reader.pc.exit_program(unsaved ? exit_save_failed : exit_quit);
}

}  // namespace fenmoor
