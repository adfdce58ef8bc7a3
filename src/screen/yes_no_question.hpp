// The one way the reader asks a yes/no question: the prompt on the prompt row, then the answer.
#pragma once

#include <cstdint>

#include "state/reader.hpp"

namespace fenmoor {

// Where the prompts of the bookmark menu and the quit sequence stand.
inline constexpr int prompt_row = 8;
inline constexpr std::uint16_t prompt_attr = 0x70;

// Writes `text` on the prompt row from `column`, in prompt_attr.
void show_prompt(Reader& reader, int column, const char* text);

// Reads key bytes until one is "y", "Y", "n" or "N" and tells which. Every other byte, the two
// bytes of an extended key included, is ignored one by one; nothing is drawn while waiting.
bool answer_is_yes(Reader& reader);

}  // namespace fenmoor
