// The built-in screens and the maps, as an artist draws them: a legend of attribute letters, the
// 25 rows of characters in Unicode and the 25 rows of attribute letters.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics.hpp"
#include "seam/far_address.hpp"

namespace fenmoor::storyc {

struct Screen_source {
    std::string path;                                // as messages name it
    std::array<std::uint8_t, screen_cells> chars{};  // CP437
    std::array<std::uint8_t, screen_cells> attrs{};
    int chars_line = 0;  // file line of row 1 of the characters
    int attrs_line = 0;  // file line of row 1 of the attributes

    int line_of(int cell) const { return chars_line + cell / screen_columns; }
    static int column_of(int cell) { return cell % screen_columns + 1; }
};

std::optional<Screen_source> read_screen(const std::filesystem::path& path,
                                         const std::string& shown_path, Diagnostics& diagnostics);

// The image in the escape format that put_screen draws: "^" and an attribute byte wherever the
// attribute changes, starting with one; 2000 characters. Refuses the character '^' and the
// attributes 0x00 and 0x5E, which the format cannot carry.
std::optional<std::string> escaped_image(const Screen_source& screen, Diagnostics& diagnostics);

// On a map, each node's block is written as its number in three digits. Finds them, replaces each
// with three full blocks, and gives every node's place: the middle digit's cell.
struct Map_place {
    int node = 0;
    int row = 0;  // from 1
    int col = 0;
};
std::vector<Map_place> take_map_nodes(Screen_source& map, Diagnostics& diagnostics);

// The attribute of the map drawing: node blocks and the lines that join them.
inline constexpr std::uint8_t map_drawing_attr = 0x17;

// Checks how a map's lines join its nodes: every connected piece of single-line box characters
// in the drawing attribute touches exactly one parent's block and only blocks of that parent's
// children, and every node that is no root is joined to its parent. `parent_of` holds every
// node's parent; `is_root` the nodes whose line comes from the top of the map.
void check_map_lines(const Screen_source& map, const std::vector<Map_place>& places,
                     const std::vector<int>& parent_of, const std::vector<bool>& is_root,
                     Diagnostics& diagnostics);

}  // namespace fenmoor::storyc
