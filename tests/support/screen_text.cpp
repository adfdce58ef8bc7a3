#include "screen_text.hpp"

#include <cstdio>

#include "platform/cp437.hpp"
#include "platform/utf8.hpp"

namespace fenmoor::testing {
namespace {

std::uint16_t cell(Cells cells, int row, int column) {
    return cells[static_cast<std::size_t>((row - 1) * screen_columns + (column - 1))];
}

}  // namespace

std::uint16_t cell_at(Cells cells, int row, int column) {
    return cell(cells, row, column);
}

std::string row_text(Cells cells, int row, int first, int last) {
    std::string out;
    for (int column = first; column <= last; ++column) {
        append_utf8(out,
                    cp437_to_unicode(static_cast<std::uint8_t>(cell(cells, row, column) & 0xFF)));
    }
    return out;
}

std::string row_bytes(Cells cells, int row, int first, int last) {
    std::string out;
    for (int column = first; column <= last; ++column) {
        out += static_cast<char>(cell(cells, row, column) & 0xFF);
    }
    return out;
}

std::string row_attributes(Cells cells, int row, int first, int last) {
    std::string out;
    for (int column = first; column <= last; ++column) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", cell(cells, row, column) >> 8);
        out += hex;
    }
    return out;
}

std::uint8_t char_at(Cells cells, int row, int column) {
    return static_cast<std::uint8_t>(cell(cells, row, column) & 0xFF);
}

std::uint8_t attribute_at(Cells cells, int row, int column) {
    return static_cast<std::uint8_t>(cell(cells, row, column) >> 8);
}

std::string screen_text(Cells cells) {
    std::string out;
    for (int row = 1; row <= screen_rows; ++row) {
        out += row_text(cells, row) + "\n";
    }
    return out;
}

std::string repeated(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += piece;
    }
    return out;
}

std::string attribute_run(std::uint8_t attribute, int count) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", attribute);
    return repeated(hex, count);
}

}  // namespace fenmoor::testing
