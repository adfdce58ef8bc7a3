// Every encoding of a key the reader must understand, and what the PC's keyboard would have given
// for it. One table for the translation's own tests and for the checks that send the same bytes
// through a real terminal.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/key_translation.hpp"

namespace fenmoor {

struct Key_encoding {
    std::string name;
    std::string bytes;               // what the terminal sends, all at once
    std::vector<Terminal_key> keys;  // what comes out, once any lone Esc has waited its time
};

const std::vector<Key_encoding>& key_encodings();

// A key as the check program shows it: its bytes in hexadecimal ("E0 50"), "redraw", "suspend",
// or "press ROW,COLUMN" for the pointer.
std::string shown_key(const Terminal_key& key);

}  // namespace fenmoor
