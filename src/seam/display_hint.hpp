// What the screen shows, told in plain terms to a machine that can say it in another way than
// cells: the web edition keeps a document of it for screen readers. The other machines ignore
// it. Texts are the reader's own code page 437 strings and last only for the call.
#pragma once

#include <array>
#include <cstdint>

namespace fenmoor {

enum class Shown : std::uint8_t {
    blank,      // a cleared screen (the quit sequence's questions stand on one)
    title,      // the title screen: `image`
    page,       // a page of the work: `page_text`, `title`, `doors`, `selected`
    help,       // a help page: `image`
    map,        // a map: `image`, and `title` when it marks the page being read
    bookmarks,  // the bookmark menu: `image`, the list in `lines`, the marked line in `selected`
    colours,    // the colour chooser: its instructions in `lines`, the edited colour in `selected`
    prompt,     // only `prompt` and `answers` changed, over the screen told before
};

// A door of the page: its word and the cell its word begins at (rows and columns from 1).
struct Door_hint {
    const char* word = nullptr;
    std::uint8_t row = 0;
    std::uint8_t column = 0;
};

struct Display_hint {
    Shown shown = Shown::blank;
    const char* title = "";           // the page's title
    const char* page_text = nullptr;  // the page's 2000 characters, row by row, as decoded
    const char* image = nullptr;      // the built-in screen image drawn, escapes and all
    std::array<Door_hint, 8> doors{};
    int door_count = 0;
    std::array<const char*, 12> lines{};  // bookmark titles, or the chooser's instruction lines
    int line_count = 0;
    int selected = -1;  // the door selected, the bookmark line marked, or the colour edited
    // The question or hint on the prompt line, and the keys that answer it ("yn"; "\r" for any
    // key; empty when it only says what the keys do).
    const char* prompt = "";
    const char* answers = "";
};

}  // namespace fenmoor
