// The figures of the work's shape, fixed with its design: the story compiler refuses pages that
// make another shape, the tables are sized by them, and the texts that name them are checked
// against them (tests/structure/work_figures.py).
#pragma once

#include <array>

namespace fenmoor {

inline constexpr int node_total = 106;
inline constexpr int door_total = 105;
inline constexpr int most_doors = 8;
// Doors on the longest path from the start page.
inline constexpr int longest_path = 14;

// How many pages have each number of doors; no page has a number not named here.
struct Pages_with_doors {
    int doors;
    int pages;
};
inline constexpr std::array<Pages_with_doors, 6> pages_by_doors = {
    {{0, 42}, {1, 41}, {2, 13}, {3, 6}, {4, 3}, {8, 1}}};

// The pages on each map: the first branch; the start page and the next two branches; the last.
inline constexpr std::array<int, 3> pages_on_map = {42, 28, 36};

// Every page is stored in this many bytes of the story file, and some start beyond the offset.
inline constexpr int shortest_page_stream = 201;
inline constexpr int longest_page_stream = 850;
inline constexpr int some_page_beyond = 32767;

// Pages whose places the design fixes: the page above, the first door word, the place on its
// map (number from 0), and each door's row and column.
struct Door_spot {
    int row, col;
};
struct Fixed_node {
    int node, parent, first_word;
    int map_number, map_row, map_col;
    int door_count;
    std::array<Door_spot, most_doors> doors;
};
inline constexpr std::array<Fixed_node, 4> fixed_nodes = {{
    {0, 0, 0, 1, 18, 39, 4, {{{4, 49}, {8, 32}, {18, 43}, {24, 72}}}},
    {10, 2, 0, 1, 6, 34, 0, {}},
    {64,
     57,
     72,
     2,
     14,
     22,
     8,
     {{{5, 46}, {9, 35}, {12, 24}, {13, 58}, {15, 58}, {18, 22}, {21, 29}, {23, 37}}}},
    {105, 103, 0, 0, 23, 37, 0, {}},
}};

}  // namespace fenmoor
