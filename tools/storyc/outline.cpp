#include "outline.hpp"

#include "number.hpp"
#include "text_file.hpp"

namespace fenmoor::storyc {
namespace {

struct Cell {
    std::string text;  // without the blanks around it
    int column = 0;    // of its first character, from 1
};

// The cells of a table row "| a | b |", each with the column where its text starts.
std::vector<Cell> cells_of(const std::u32string& line) {
    std::vector<Cell> cells;
    std::size_t at = 1;
    while (at < line.size()) {
        const std::size_t bar = line.find(U'|', at);
        if (bar == std::u32string::npos) {
            break;
        }
        std::size_t first = at;
        std::size_t last = bar;
        while (first < last && line[first] == U' ') {
            ++first;
        }
        while (last > first && line[last - 1] == U' ') {
            --last;
        }
        cells.push_back({to_utf8(line.substr(first, last - first)), static_cast<int>(first) + 1});
        at = bar + 1;
    }
    return cells;
}

bool starts_with_digit(const std::string& text) {
    return !text.empty() && text.front() >= '0' && text.front() <= '9';
}

}  // namespace

std::optional<std::vector<Outline_row>> read_outline(const std::filesystem::path& path,
                                                     int last_node, int most_doors,
                                                     Diagnostics& diagnostics) {
    auto lines = read_lines(path);
    if (!lines) {
        return std::nullopt;
    }
    const std::string shown = path.generic_string();
    std::vector<Outline_row> rows;
    for (const Source_line& line : *lines) {
        if (line.text.size() < 2 || line.text.front() != U'|') {
            continue;
        }
        const std::vector<Cell> cells = cells_of(line.text);
        // The heading and the rule under it are no node rows.
        if (cells.size() < 6 || !starts_with_digit(cells[0].text)) {
            continue;
        }
        const auto node = parse_number(cells[0].text, last_node);
        if (!node) {
            diagnostics.error(shown, line.number, cells[0].column,
                              "'" + cells[0].text + "' is no node: nodes are numbered 0 to " +
                                  std::to_string(last_node));
        }
        const auto doors = parse_number(cells[2].text, most_doors);
        if (!doors) {
            diagnostics.error(shown, line.number, cells[2].column,
                              "'" + cells[2].text + "' is no count of doors: a page has 0 to " +
                                  std::to_string(most_doors));
        }
        if (node && doors) {
            rows.push_back({line.number, *node, *doors, cells[5].text});
        }
    }
    return rows;
}

}  // namespace fenmoor::storyc
