// Reading the emulated screen in tests: a row as text (code page 437 shown as Unicode) and as
// attributes (two hex digits a cell), so that expectations read like the screen itself.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/emulated_pc.hpp"

namespace fenmoor::testing {

using Cells = std::span<const std::uint16_t, screen_cells>;

// Row `row` (from 1), columns `first` to `last` (from 1), as UTF-8 text.
std::string row_text(Cells cells, int row, int first = 1, int last = screen_columns);
// The same cells as the code page 437 bytes themselves.
std::string row_bytes(Cells cells, int row, int first = 1, int last = screen_columns);
// The same cells' attributes: two hex digits each, no separators.
std::string row_attributes(Cells cells, int row, int first = 1, int last = screen_columns);
// One cell, its character and its attribute.
std::uint16_t cell_at(Cells cells, int row, int column);
std::uint8_t char_at(Cells cells, int row, int column);
std::uint8_t attribute_at(Cells cells, int row, int column);
// The whole screen, 25 lines of 80 characters.
std::string screen_text(Cells cells);

// A text of `count` times `piece`.
std::string repeated(const std::string& piece, int count);
// One attribute's two hex digits over `count` cells, as row_attributes gives them.
std::string attribute_run(std::uint8_t attribute, int count);

}  // namespace fenmoor::testing
