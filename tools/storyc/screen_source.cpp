#include "screen_source.hpp"

#include <algorithm>
#include <map>

#include "platform/cp437.hpp"
#include "text_file.hpp"

namespace fenmoor::storyc {

namespace {

constexpr std::uint8_t full_block = 0xDB;
constexpr std::uint8_t escape = '^';

int hex_value(char32_t c) {
    if (c >= U'0' && c <= U'9') {
        return static_cast<int>(c - U'0');
    }
    if (c >= U'a' && c <= U'f') {
        return static_cast<int>(c - U'a') + 10;
    }
    if (c >= U'A' && c <= U'F') {
        return static_cast<int>(c - U'A') + 10;
    }
    return -1;
}

// The arms of the single-line box characters: up, right, down, left.
enum Arm : unsigned { up = 1, right = 2, down = 4, left = 8 };

unsigned arms_of(std::uint8_t byte) {
    switch (byte) {
        case 0xC4:
            return left | right;  // ─
        case 0xB3:
            return up | down;  // │
        case 0xDA:
            return right | down;  // ┌
        case 0xBF:
            return left | down;  // ┐
        case 0xC0:
            return up | right;  // └
        case 0xD9:
            return up | left;  // ┘
        case 0xC2:
            return left | right | down;  // ┬
        case 0xC1:
            return left | right | up;  // ┴
        case 0xC5:
            return left | right | up | down;  // ┼
        default:
            return 0;
    }
}

unsigned opposite(unsigned arm) {
    switch (arm) {
        case up:
            return down;
        case down:
            return up;
        case left:
            return right;
        default:
            return left;
    }
}

const char* arm_name(unsigned arm) {
    switch (arm) {
        case up:
            return "up";
        case down:
            return "down";
        case left:
            return "left";
        default:
            return "right";
    }
}

}  // namespace

std::optional<Screen_source> read_screen(const std::filesystem::path& path,
                                         const std::string& shown_path, Diagnostics& diagnostics) {
    const std::size_t errors_before = diagnostics.list().size();
    auto fail = [&](int line, int column, std::string message) {
        diagnostics.error(shown_path, line, column, std::move(message));
    };
    auto lines = read_source_lines(path, shown_path, "screen", diagnostics);
    if (!lines) {
        return std::nullopt;
    }
    Screen_source screen;
    screen.path = shown_path;
    std::map<char32_t, std::uint8_t> legend;
    std::size_t at = 0;
    for (; at < lines->size(); ++at) {
        const Source_line& line = (*lines)[at];
        const std::u32string& text = line.text;
        if (text == U"chars:") {
            break;
        }
        if (text.empty() || text.front() == U'#') {
            continue;
        }
        // "legend: F 5F"
        if (text.starts_with(U"legend:") && text.size() == 12 && text[7] == U' ' &&
            text[9] == U' ' && hex_value(text[10]) >= 0 && hex_value(text[11]) >= 0 &&
            text[8] > U' ') {
            const auto attr =
                static_cast<std::uint8_t>(hex_value(text[10]) * 16 + hex_value(text[11]));
            if (attr == 0x00 || attr == escape) {
                fail(line.number, 11,
                     "attribute " + to_utf8(text.substr(10)) +
                         " cannot be set by an escape in a screen image");
                continue;
            }
            if (legend.count(text[8]) != 0) {
                fail(line.number, 9,
                     "the letter " + describe_character(text[8]) + " is in the legend twice");
                continue;
            }
            legend[text[8]] = attr;
            continue;
        }
        fail(line.number, 1,
             "the header holds '#' comments and 'legend: <letter> <hex attribute>' lines, "
             "then 'chars:'");
    }
    if (at == lines->size()) {
        fail(static_cast<int>(lines->size()), 1, "no 'chars:' line");
        return std::nullopt;
    }
    screen.chars_line = static_cast<int>(at) + 2;
    std::size_t first = at + 1;
    if (first + screen_rows > lines->size()) {
        fail(static_cast<int>(lines->size()), 1, "the characters need 25 rows after 'chars:'");
        return std::nullopt;
    }
    for (int row = 0; row < screen_rows; ++row) {
        const Source_line& line = (*lines)[first + static_cast<std::size_t>(row)];
        if (line.text.size() > static_cast<std::size_t>(screen_columns)) {
            fail(line.number, screen_columns + 1, "the row is longer than 80 columns");
        }
        for (int col = 0; col < screen_columns; ++col) {
            char32_t c = static_cast<std::size_t>(col) < line.text.size()
                             ? line.text[static_cast<std::size_t>(col)]
                             : U' ';
            auto byte = unicode_to_cp437(c);
            if (!byte) {
                fail(line.number, col + 1,
                     describe_character(c) + " has no glyph in code page 437");
                continue;
            }
            if (*byte == escape) {
                fail(line.number, col + 1, "a screen image cannot hold the character '^'");
                continue;
            }
            screen.chars[static_cast<std::size_t>(row * screen_columns + col)] = *byte;
        }
    }
    std::size_t attrs_at = first + screen_rows;
    if (attrs_at >= lines->size() || (*lines)[attrs_at].text != U"attrs:") {
        fail(attrs_at < lines->size() ? (*lines)[attrs_at].number : static_cast<int>(lines->size()),
             1, "'attrs:' must follow the 25 rows of characters");
        return std::nullopt;
    }
    screen.attrs_line = static_cast<int>(attrs_at) + 2;
    first = attrs_at + 1;
    if (first + screen_rows > lines->size()) {
        fail(static_cast<int>(lines->size()), 1, "the attributes need 25 rows after 'attrs:'");
        return std::nullopt;
    }
    for (int row = 0; row < screen_rows; ++row) {
        const Source_line& line = (*lines)[first + static_cast<std::size_t>(row)];
        if (line.text.size() != static_cast<std::size_t>(screen_columns)) {
            fail(line.number, 1,
                 "a row of attributes is exactly 80 legend letters; this one has " +
                     std::to_string(line.text.size()));
            continue;
        }
        for (int col = 0; col < screen_columns; ++col) {
            auto found = legend.find(line.text[static_cast<std::size_t>(col)]);
            if (found == legend.end()) {
                fail(line.number, col + 1,
                     describe_character(line.text[static_cast<std::size_t>(col)]) +
                         " is not in the legend");
                continue;
            }
            screen.attrs[static_cast<std::size_t>(row * screen_columns + col)] = found->second;
        }
    }
    for (std::size_t i = first + screen_rows; i < lines->size(); ++i) {
        if (!(*lines)[i].text.empty()) {
            fail((*lines)[i].number, 1, "nothing follows the 25 rows of attributes");
            break;
        }
    }
    if (diagnostics.list().size() != errors_before) {
        return std::nullopt;
    }
    return screen;
}

std::optional<std::string> escaped_image(const Screen_source& screen, Diagnostics& diagnostics) {
    std::string image;
    bool good = true;
    int current = -1;
    for (int cell = 0; cell < screen_cells; ++cell) {
        const std::uint8_t c = screen.chars[static_cast<std::size_t>(cell)];
        const std::uint8_t a = screen.attrs[static_cast<std::size_t>(cell)];
        if (c == 0x00 || c == escape) {
            diagnostics.error(screen.path, screen.line_of(cell), Screen_source::column_of(cell),
                              "a screen image cannot hold this character");
            good = false;
        }
        if (a == 0x00 || a == escape) {
            diagnostics.error(screen.path, screen.attrs_line + cell / screen_columns,
                              Screen_source::column_of(cell),
                              "a screen image cannot set this attribute");
            good = false;
        }
        if (a != current) {
            image.push_back(static_cast<char>(escape));
            image.push_back(static_cast<char>(a));
            current = a;
        }
        image.push_back(static_cast<char>(c));
    }
    if (!good) {
        return std::nullopt;
    }
    return image;
}

std::vector<Map_place> take_map_nodes(Screen_source& map, Diagnostics& diagnostics) {
    std::vector<Map_place> places;
    auto is_digit = [](std::uint8_t b) { return b >= '0' && b <= '9'; };
    for (int row = 0; row < screen_rows; ++row) {
        int col = 0;
        while (col < screen_columns) {
            const int cell = row * screen_columns + col;
            if (!is_digit(map.chars[static_cast<std::size_t>(cell)])) {
                ++col;
                continue;
            }
            int length = 0;
            while (col + length < screen_columns &&
                   is_digit(map.chars[static_cast<std::size_t>(cell + length)])) {
                ++length;
            }
            if (length > 3) {
                diagnostics.error(map.path, map.line_of(cell), col + 1,
                                  "a node is written as its number in exactly three digits");
            } else if (length == 3) {
                int node = 0;
                for (int k = 0; k < 3; ++k) {
                    node = node * 10 + (map.chars[static_cast<std::size_t>(cell + k)] - '0');
                    map.chars[static_cast<std::size_t>(cell + k)] = full_block;
                }
                places.push_back({node, row + 1, col + 2});
            }
            col += length;
        }
    }
    // Each block must stand alone: three blocks, not part of a longer bar.
    for (const Map_place& place : places) {
        const int middle = (place.row - 1) * screen_columns + place.col - 1;
        const bool joined_left =
            place.col - 3 >= 0 && map.chars[static_cast<std::size_t>(middle - 2)] == full_block;
        const bool joined_right = place.col + 1 < screen_columns &&
                                  map.chars[static_cast<std::size_t>(middle + 2)] == full_block;
        if (joined_left || joined_right) {
            diagnostics.error(
                map.path, map.line_of(middle), place.col,
                "node " + std::to_string(place.node) +
                    "'s block runs into other block characters; a node is three blocks");
        }
    }
    return places;
}

void check_map_lines(const Screen_source& map, const std::vector<Map_place>& places,
                     const std::vector<int>& parent_of, const std::vector<bool>& is_root,
                     Diagnostics& diagnostics) {
    std::array<int, screen_cells> block_of;  // the node whose block covers a cell, or -1
    block_of.fill(-1);
    for (const Map_place& place : places) {
        const int middle = (place.row - 1) * screen_columns + place.col - 1;
        for (int k = -1; k <= 1; ++k) {
            block_of[static_cast<std::size_t>(middle + k)] = place.node;
        }
    }
    auto line_arms = [&](int cell) -> unsigned {
        if (map.attrs[static_cast<std::size_t>(cell)] != map_drawing_attr) {
            return 0;
        }
        return arms_of(map.chars[static_cast<std::size_t>(cell)]);
    };
    auto neighbour = [](int cell, unsigned arm) {
        const int row = cell / screen_columns;
        const int col = cell % screen_columns;
        switch (arm) {
            case up:
                return row > 0 ? cell - screen_columns : -1;
            case down:
                return row < screen_rows - 1 ? cell + screen_columns : -1;
            case left:
                return col > 0 ? cell - 1 : -1;
            default:
                return col < screen_columns - 1 ? cell + 1 : -1;
        }
    };
    auto name_of = [](int node) { return "node " + std::to_string(node); };

    std::array<int, screen_cells> piece_of;
    piece_of.fill(-1);
    // Each piece: the blocks it touches; per node, the pieces that touch it.
    std::vector<std::vector<int>> touched;
    for (int start = 0; start < screen_cells; ++start) {
        if (line_arms(start) == 0 || piece_of[static_cast<std::size_t>(start)] >= 0) {
            continue;
        }
        const int piece = static_cast<int>(touched.size());
        touched.emplace_back();
        std::vector<int> stack{start};
        piece_of[static_cast<std::size_t>(start)] = piece;
        while (!stack.empty()) {
            const int cell = stack.back();
            stack.pop_back();
            const unsigned arms = line_arms(cell);
            for (unsigned arm : {up, right, down, left}) {
                if ((arms & arm) == 0) {
                    continue;
                }
                const int next = neighbour(cell, arm);
                if (next >= 0 && block_of[static_cast<std::size_t>(next)] >= 0) {
                    const int node = block_of[static_cast<std::size_t>(next)];
                    auto& list = touched[static_cast<std::size_t>(piece)];
                    if (std::find(list.begin(), list.end(), node) == list.end()) {
                        list.push_back(node);
                    }
                    continue;
                }
                if (next >= 0 && (line_arms(next) & opposite(arm)) != 0) {
                    if (piece_of[static_cast<std::size_t>(next)] < 0) {
                        piece_of[static_cast<std::size_t>(next)] = piece;
                        stack.push_back(next);
                    }
                    continue;
                }
                diagnostics.error(map.path, map.line_of(cell), Screen_source::column_of(cell),
                                  std::string("this line's arm to the ") + arm_name(arm) +
                                      " meets neither a line nor a node's block");
            }
        }
        // The piece must join one parent to some of its children.
        const auto& list = touched[static_cast<std::size_t>(piece)];
        std::string names;
        for (int node : list) {
            names += (names.empty() ? "" : ", ") + name_of(node);
        }
        if (list.size() < 2) {
            diagnostics.error(
                map.path, map.line_of(start), Screen_source::column_of(start),
                "this line joins no two nodes" +
                    (list.empty() ? std::string() : " (it touches only " + names + ")"));
            continue;
        }
        int parents = 0;
        for (int candidate : list) {
            bool all_children = true;
            for (int other : list) {
                if (other != candidate &&
                    (other <= 0 || other >= static_cast<int>(parent_of.size()) ||
                     parent_of[static_cast<std::size_t>(other)] != candidate)) {
                    all_children = false;
                }
            }
            parents += all_children ? 1 : 0;
        }
        if (parents != 1) {
            diagnostics.error(
                map.path, map.line_of(start), Screen_source::column_of(start),
                "this line touches " + names + ", which are not one node and some of its children");
        }
    }
    for (const Map_place& place : places) {
        if (place.node < 0 || place.node >= static_cast<int>(parent_of.size()) ||
            is_root[static_cast<std::size_t>(place.node)]) {
            continue;
        }
        const int parent = parent_of[static_cast<std::size_t>(place.node)];
        bool joined = false;
        for (const auto& list : touched) {
            if (std::find(list.begin(), list.end(), place.node) != list.end() &&
                std::find(list.begin(), list.end(), parent) != list.end()) {
                joined = true;
            }
        }
        if (!joined) {
            const int middle = (place.row - 1) * screen_columns + place.col - 1;
            diagnostics.error(
                map.path, map.line_of(middle), place.col,
                name_of(place.node) + " is not joined by a line to its parent, " + name_of(parent));
        }
    }
}

}  // namespace fenmoor::storyc
