// The one shape in which the reader tells the user that a file could not be used.
#pragma once

#include "state/reader.hpp"

namespace fenmoor {

enum File_error_piece {
    error_piece,
    opening_piece,
    reading_piece,
    closing_piece,
    writing_piece,
    colour_file_piece,
    bookmark_file_piece,
    press_any_key_piece,
    story_file_piece,
};

inline constexpr const char* file_error_pieces[9] = {
    "Error ",       "opening ",    "reading ",        "closing ",
    "writing ",     "REED.CFG.  ", "BOOKMARK.DAT.  ", "Press any key to continue.",
    "MARSHLND.HTX",
};

// Tells the user, waits for one key, and returns: the caller goes on as if nothing happened.
void report_file_error(Reader& reader, File_error_piece verb, File_error_piece file);

// Tells the user what went wrong with the story file and ends the program.
[[noreturn]] void report_story_file_error(Reader& reader, File_error_piece verb);

}  // namespace fenmoor
