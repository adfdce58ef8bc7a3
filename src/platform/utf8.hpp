// Unicode characters as UTF-8, for every program that writes text for people.
#pragma once

#include <string>

namespace fenmoor {

// Appends `character` (a Unicode scalar value) to `text` in UTF-8.
void append_utf8(std::string& text, char32_t character);

}  // namespace fenmoor
