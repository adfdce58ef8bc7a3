// The bookmark overlay: up to 12 bookmarks set, listed by title, jumped to and erased, and the
// bookmark file of an earlier run offered at the first opening.
#pragma once

#include "reader/reader.hpp"

namespace fenmoor {

inline constexpr char bookmark_file_name[] = "bookmark.dat";

// Runs the menu until Esc or a jump. After a jump (and after any opening since J was last
// pressed) bookmark_jump is 1 and the caller draws the page of current_node anew.
void bookmark_menu(Reader& reader);

}  // namespace fenmoor
