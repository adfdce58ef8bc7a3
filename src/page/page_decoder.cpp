#include "page/page_decoder.hpp"

#include <algorithm>

namespace fenmoor {

Decoded_page decode_page(std::span<const std::uint8_t> story, std::uint32_t offset,
                         Page_text& page) {
    page[screen_cells] = 0;
    int p = 0;
    std::uint32_t j = 0;
    auto write_blanks = [&](int count) {
        int end = std::min(screen_cells, p + count);
        std::fill(page.begin() + p, page.begin() + end, ' ');
        p = end;
    };
    auto write_char = [&](std::uint8_t character) {
        if (p < screen_cells) {
            page[static_cast<std::size_t>(p++)] = character;
        }
    };
    auto byte_at = [&](std::uint32_t index, std::uint8_t& byte) {
        if (offset + index >= story.size()) {
            return false;
        }
        byte = story[offset + index];
        return true;
    };

    while (p < screen_cells) {
        std::uint8_t b = 0;
        if (!byte_at(j, b)) {
            write_blanks(screen_cells);
            return {j, false};
        }
        if (b == run_code) {
            std::uint8_t n = 0;
            ++j;
            if (!byte_at(j, n)) {
                write_blanks(screen_cells);
                return {j, false};
            }
            write_blanks(n + 1);
        } else if (b == newline_code) {
            int column = p % screen_columns;
            if (column == 0) {
                if (p == 0 || story[offset + j - 1] == newline_code) {
                    write_blanks(screen_columns);
                }
            } else if (column != screen_columns - 1) {
                write_blanks(screen_columns - column);
            }
        } else if (is_space_letter_code(b)) {
            write_char(' ');
            write_char(static_cast<std::uint8_t>(b - space_letter_offset));
        } else if (int pair = digraph_index(b); pair >= 0) {
            write_char(static_cast<std::uint8_t>(digraph_table[2 * pair]));
            write_char(static_cast<std::uint8_t>(digraph_table[2 * pair + 1]));
        } else if (b == fill_code) {
            write_blanks(screen_cells);
        } else {
            write_char(b);
        }
        ++j;
    }
    return {j, true};
}

}  // namespace fenmoor
