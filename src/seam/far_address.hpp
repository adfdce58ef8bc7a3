// A real-mode far address: segment and offset, as the old PC's video memory is addressed.
#pragma once

#include <cstdint>

namespace fenmoor {

struct Far_address {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;

    friend constexpr bool operator==(Far_address, Far_address) = default;

    // The address `bytes` further on within the same segment.
    constexpr Far_address operator+(int bytes) const {
        return {segment, static_cast<std::uint16_t>(offset + bytes)};
    }

    constexpr std::uint32_t linear() const { return (std::uint32_t{segment} << 4) + offset; }
};

inline constexpr Far_address colour_video_memory{0xB800, 0x0000};
inline constexpr Far_address monochrome_video_memory{0xB000, 0x0000};

// The text screen video memory holds: 80 by 25 cells, row by row.
inline constexpr int screen_columns = 80;
inline constexpr int screen_rows = 25;
inline constexpr int screen_cells = screen_columns * screen_rows;

// The colour adapter's status register; bit 0 is set during a display retrace.
inline constexpr std::uint16_t display_status_port = 0x3DA;

}  // namespace fenmoor
