// The bookmark overlay: up to 12 bookmarks set, listed by title, jumped to and erased, and the
// bookmark file of an earlier run offered at the first opening.
#pragma once

#include "aids/bookmark_file.hpp"
#include "state/reader.hpp"

namespace fenmoor {

// Runs the menu until Esc or a jump. After a jump (and after any opening since J was last
// pressed) bookmark_jump is 1 and the caller draws the page of current_node anew.
void bookmark_menu(Reader& reader);

// Draws the title of each used slot on its list line (row 10 + slot, from column 16, in
// message_attr), from slot 0 up to the first slot that holds no bookmark. The bookmark screen
// is expected to be on the screen already.
void draw_bookmark_list(Reader& reader);

}  // namespace fenmoor
