// Direct access to the text screen: strings written into video memory in one attribute, the one
// saved copy of the screen, and the thin wrappers over the BIOS video services.
#pragma once

#include <cstdint>

#include "seam/far_address.hpp"
#include "state/reader.hpp"

namespace fenmoor {

// The address of the cell at `row` and `column`, both counted from 1.
constexpr Far_address cell_address(Far_address base, int row, int column) {
    return base + ((row - 1) * 160 + (column - 1) * 2);
}

// The address of the cell at `row` and `column` on the reader's display.
constexpr Far_address cell_address(const Reader& reader, int row, int column) {
    return cell_address(reader.video_base, row, column);
}

constexpr bool is_monochrome(const Reader& reader) {
    return reader.video_base == monochrome_video_memory;
}

// Waits for the start of a display retrace; callers make it only when snow_check is 1.
void wait_retrace(Reader& reader);

// Writes `text` up to its NUL into consecutive cells from `address`, all in `attr`. Neither clips
// nor wraps: past column 80 the text goes on in column 1 of the next row.
void put_text(Reader& reader, Far_address address, std::uint16_t attr, const char* text);

void save_screen(Reader& reader);
void restore_screen(Reader& reader);

void hide_cursor(Reader& reader);
// Blanks in attribute 0x07 over the whole screen; the cursor stays where it was.
void clear_screen(Reader& reader);
std::uint8_t get_video_mode(Reader& reader);
void set_video_mode(Reader& reader, std::uint8_t mode);
// The equipment word's initial video mode: 1 for 40 by 25 colour, 2 for 80 by 25 colour, 3 for
// monochrome, 0 for an adapter with its own BIOS.
int equipment_video(Reader& reader);

}  // namespace fenmoor
