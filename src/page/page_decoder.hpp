// Decoding one page stream of the story file into the 80 by 25 characters of a page.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "page/story_codes.hpp"
#include "state/page_text.hpp"

namespace fenmoor {

struct Decoded_page {
    std::uint32_t bytes_used = 0;  // stream bytes the page took
    bool complete = false;         // false when the story ran out before the page was full
};

// Decodes the stream starting at `offset` in `story`. Output that would pass the last cell is cut
// there; a stream that runs off the end of `story` leaves the rest of the page blank. Nothing
// outside `story` is read.
Decoded_page decode_page(std::span<const std::uint8_t> story, std::uint32_t offset,
                         Page_text& page);

}  // namespace fenmoor
