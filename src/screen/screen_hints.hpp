// The reader telling its machine what the screen now shows (seam/display_hint.hpp), one call
// for each kind of screen, made right after the screen is drawn or changed. The hints that
// name the work's pages are the aids' (aids/page_hints.hpp).
#pragma once

#include <span>

#include "state/reader.hpp"

namespace fenmoor {

// A built-in screen image just drawn: the title, a help page, a map. `title` names the page
// being read when the map marks it.
void hint_image(Reader& reader, Shown shown, const char* image, const char* title = "");
// The colour chooser's instruction lines, and which colour is being edited (-1 for none).
void hint_colours(Reader& reader, std::span<const char* const> lines, int edited);
// A cleared screen.
void hint_blank(Reader& reader);
// A question or notice over the screen told before; empty when the prompt line is cleared.
void hint_prompt(Reader& reader, const char* prompt, const char* answers);

}  // namespace fenmoor
