// The hints that name the work's own pages (seam/display_hint.hpp): a page with its doors, and
// the bookmark menu with its list.
#pragma once

#include "state/reader.hpp"

namespace fenmoor {

// The page of current_node as show_page drew it; `selected_door` from 0, or -1 for none.
void hint_page(Reader& reader, int selected_door);
// The bookmark menu with its list, the line marked (-1 for none) and the prompt line.
void hint_bookmarks(Reader& reader, int marked_line, const char* prompt = "",
                    const char* answers = "");

}  // namespace fenmoor
