// Numbers written in the work's sources, read with a check.
#pragma once

#include <optional>
#include <string_view>

namespace fenmoor::storyc {

// The number that `text` writes in decimal digits alone, when it is at most `largest`; nothing
// for anything else (no digits, a sign, other characters, or a number too large for any int).
std::optional<int> parse_number(std::string_view text, int largest);

}  // namespace fenmoor::storyc
