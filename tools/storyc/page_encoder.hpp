// Encoding one page into the shortest stream that the page decoder turns back into it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "page/page_decoder.hpp"

namespace fenmoor::storyc {

// The shortest byte stream that decode_page turns into exactly the 2000 characters of `page`
// (its index 2000 is not looked at), ending where the page is full. Nothing when the page holds
// a character that no stream can give: one of the code bytes, which only stand for other text.
std::optional<std::vector<std::uint8_t>> encode_page(const Page_text& page);

}  // namespace fenmoor::storyc
