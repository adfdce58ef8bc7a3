// What the screen means, in words, for the page's document beside the picture: a display hint
// of the reader (seam/display_hint.hpp) made into the JSON text the page script builds the
// document from. Words only: drawing characters are left out, letter-spaced headings read as
// words, and the dot leaders of the key lists ("Help.......ESC") read as "Help: ESC".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "seam/display_hint.hpp"

namespace fenmoor {

// The hint as a JSON object:
//   {"shown": "page", "title": ..., "lines": [...], "doors": [...], "selected": -1,
//    "end": false, "list": [...], "prompt": "", "answers": ["y", "n"]}
// On a page each line is an array of text pieces and door numbers (a door's place in "doors",
// each {"word", "row", "column"}); on the other screens each line is a string. The answers are
// the keys that answer the prompt, as the browser names them.
std::string screen_document(const Display_hint& hint);

// A built-in screen image's words: its 25 rows, each split where wide gaps part its pieces.
std::vector<std::string> image_words(std::string_view image);

// One line of text as it should be read: blanks run together, trimmed, and a letter-spaced
// heading ("F E N M O O R", words three blanks apart) as words ("Fenmoor").
std::string readable_line(std::string_view text);

}  // namespace fenmoor
