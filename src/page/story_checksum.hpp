// The checksum that ties a story file to the reader built with it: the story compiler records it
// in the generated tables, and start-up refuses a file whose checksum differs.
#pragma once

#include <cstdint>
#include <span>

namespace fenmoor {

// CRC-32 (the polynomial of zip and PNG) of `bytes`: any change of up to 32 bits in a row, and
// nearly every other change, gives a different value.
std::uint32_t story_checksum(std::span<const std::uint8_t> bytes);

}  // namespace fenmoor
