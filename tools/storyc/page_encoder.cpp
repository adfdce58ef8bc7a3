// An optimal parse by dynamic programming. The decoder's state between two bytes is the page
// position p and whether the byte just read was 0x0A (a newline code, or a run code's count byte
// of 0x0A): the newline rule at the start of a row depends on it, and nothing else looks back. At
// p = 0 the rule writes a blank row as if a 0x0A had gone before. Every step moves p forward,
// except a newline that writes nothing, which only sets the flag; so the states can be settled in
// the order (p, flag clear), (p, flag set), (p + 1, ...).
#include "page_encoder.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace fenmoor::storyc {

namespace {

struct Step {
    int from = -1;  // the state index this step leaves, -1 for none
    std::uint8_t bytes[2] = {0, 0};
    std::uint8_t length = 0;
};

// Positions and states count in int (a step's `from` is -1 before the first); the tables take
// them as indices.
constexpr std::size_t slot(int index) {
    return static_cast<std::size_t>(index);
}

constexpr int state_index(int p, int flag) {
    return 2 * p + flag;
}

// The code that writes the pair a, b, or 0 when there is none.
std::uint8_t digraph_code(std::uint8_t a, std::uint8_t b) {
    for (int code = 0xE0; code <= 0xF8; ++code) {
        int pair = digraph_index(static_cast<std::uint8_t>(code));
        if (pair >= 0 && static_cast<std::uint8_t>(digraph_table[2 * pair]) == a &&
            static_cast<std::uint8_t>(digraph_table[2 * pair + 1]) == b) {
            return static_cast<std::uint8_t>(code);
        }
    }
    return 0;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encode_page(const Page_text& page) {
    constexpr int unreached = std::numeric_limits<int>::max();
    constexpr int done =
        state_index(screen_cells, 0);  // the page is full; the flag no longer counts

    // blanks[slot(p)]: how many blanks stand from p on without a break.
    std::array<int, screen_cells + 1> blanks{};
    for (int p = screen_cells - 1; p >= 0; --p) {
        blanks[slot(p)] = page[slot(p)] == ' ' ? blanks[slot(p + 1)] + 1 : 0;
    }

    std::vector<int> cost(2 * (screen_cells + 1), unreached);
    std::vector<Step> step(2 * (screen_cells + 1));
    auto offer = [&](int from, int p, int flag, std::uint8_t b0, std::uint8_t b1, int length) {
        int to = p >= screen_cells ? done : state_index(p, flag);
        int total = cost[slot(from)] + length;
        if (total < cost[slot(to)]) {
            cost[slot(to)] = total;
            step[slot(to)] = Step{from, {b0, b1}, static_cast<std::uint8_t>(length)};
        }
    };

    cost[slot(state_index(0, 1))] = 0;
    for (int p = 0; p < screen_cells; ++p) {
        for (int flag = 0; flag <= 1; ++flag) {
            const int from = state_index(p, flag);
            if (cost[slot(from)] == unreached) {
                continue;
            }
            const std::uint8_t here = page[slot(p)];
            if (is_literal(here)) {
                offer(from, p + 1, 0, here, 0, 1);
            }
            if (p + 1 < screen_cells) {
                const std::uint8_t next = page[slot(p + 1)];
                const int letter_code = next + space_letter_offset;
                if (here == ' ' && letter_code <= 0xFF &&
                    is_space_letter_code(static_cast<std::uint8_t>(letter_code))) {
                    offer(from, p + 2, 0, static_cast<std::uint8_t>(letter_code), 0, 1);
                }
                if (std::uint8_t code = digraph_code(here, next); code != 0) {
                    offer(from, p + 2, 0, code, 0, 1);
                }
            }
            // Runs of 1 to 255 blanks; the count byte is 0x0A for a run of 11.
            const int longest = std::min(blanks[slot(p)], longest_run);
            for (int length = 1; length <= longest; ++length) {
                offer(from, p + length, length - 1 == newline_code ? 1 : 0, run_code,
                      static_cast<std::uint8_t>(length - 1), 2);
            }
            const int column = p % screen_columns;
            if (column == 0) {
                if (flag == 1) {
                    if (blanks[slot(p)] >= screen_columns) {
                        offer(from, p + screen_columns, 1, newline_code, 0, 1);
                    }
                } else {
                    offer(from, p, 1, newline_code, 0, 1);  // writes nothing, sets the flag
                }
            } else if (column == screen_columns - 1) {
                if (flag == 0) {
                    offer(from, p, 1, newline_code, 0, 1);
                }
            } else if (blanks[slot(p)] >= screen_columns - column) {
                offer(from, p + screen_columns - column, 1, newline_code, 0, 1);
            }
            if (blanks[slot(p)] == screen_cells - p) {
                offer(from, screen_cells, 0, fill_code, 0, 1);
            }
        }
    }
    if (cost[slot(done)] == unreached) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> stream;
    for (int at = done; step[slot(at)].from >= 0; at = step[slot(at)].from) {
        for (int k = step[slot(at)].length - 1; k >= 0; --k) {
            stream.push_back(step[slot(at)].bytes[slot(k)]);
        }
    }
    std::reverse(stream.begin(), stream.end());
    return stream;
}

}  // namespace fenmoor::storyc
