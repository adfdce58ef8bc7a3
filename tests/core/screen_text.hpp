// Reading the emulated screen in the tests: a stretch of one row as its characters (the code
// page 437 bytes themselves) and as its attributes (two hex digits a cell), so that a failure
// shows what the screen holds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "platform/emulated_pc.hpp"

namespace fenmoor::test {

using Cells = std::span<const std::uint16_t, display_cells>;

inline std::uint16_t cell_at(Cells cells, int row, int column) {
    return cells[(row - 1) * display_columns + (column - 1)];
}

inline std::uint8_t char_at(Cells cells, int row, int column) {
    return cell_at(cells, row, column) & 0xFF;
}

inline std::uint8_t attribute_at(Cells cells, int row, int column) {
    return cell_at(cells, row, column) >> 8;
}

// Row `row` (from 1), columns `first` to `last` (from 1), as bytes.
inline std::string row_text(Cells cells, int row, int first = 1, int last = display_columns) {
    std::string text;
    for (int column = first; column <= last; ++column) {
        text += static_cast<char>(char_at(cells, row, column));
    }
    return text;
}

// The same cells' attributes, two hex digits each, no separators.
inline std::string row_attributes(Cells cells, int row, int first = 1, int last = display_columns) {
    std::string hex;
    for (int column = first; column <= last; ++column) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", attribute_at(cells, row, column));
        hex += digits;
    }
    return hex;
}

// `count` times `piece`: blanks, or one attribute over a stretch ("17" for 0x17).
inline std::string repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

// The hex form of one attribute repeated over `count` cells.
inline std::string attribute_run(std::uint8_t attribute, int count) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", attribute);
    return repeated(digits, count);
}

}  // namespace fenmoor::test
