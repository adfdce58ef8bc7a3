#include "support/golden_screen.hpp"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/utf8.hpp"

namespace fenmoor::testing {
namespace {

constexpr std::array<const char*, 3> layer_names = {"text", "background", "foreground"};
constexpr char hex_digits[] = "0123456789ABCDEF";

// A screen as the file holds it: per layer, 25 rows of one UTF-8 string per cell.
using Row = std::vector<std::string>;
using Layers = std::array<std::vector<Row>, 3>;

Layers layers_of(Cells cells) {
    Layers layers;
    for (int row = 1; row <= screen_rows; ++row) {
        Row text, background, foreground;
        for (int column = 1; column <= screen_columns; ++column) {
            const std::uint8_t byte = char_at(cells, row, column);
            const std::uint8_t attribute = attribute_at(cells, row, column);
            std::string glyph;
            append_utf8(glyph, byte == 0 ? U'␀' : cp437_to_unicode(byte));
            text.push_back(glyph);
            background.emplace_back(1, hex_digits[attribute >> 4]);
            foreground.emplace_back(1, hex_digits[attribute & 0xF]);
        }
        layers[0].push_back(text);
        layers[1].push_back(background);
        layers[2].push_back(foreground);
    }
    return layers;
}

// A line of the file cut into its characters, blanks added up to the width of the screen.
Row cells_of(const std::string& line) {
    Row row;
    for (char byte : line) {
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80 || row.empty()) {
            row.emplace_back();  // a character's first byte
        }
        row.back() += byte;
    }
    while (row.size() < static_cast<std::size_t>(screen_columns)) {
        row.emplace_back(" ");
    }
    return row;
}

std::string joined(const Row& row) {
    std::string line;
    for (const std::string& cell : row) {
        line += cell;
    }
    return line;
}

std::string file_text(const Layers& layers) {
    std::string text;
    for (std::size_t layer = 0; layer < layers.size(); ++layer) {
        if (layer > 0) {
            text += std::string("-- ") + layer_names[layer] + "\n";
        }
        for (const Row& row : layers[layer]) {
            std::string line = joined(row);
            line.erase(line.find_last_not_of(' ') + 1);
            text += line + "\n";
        }
    }
    return text;
}

// The layers the file holds, or an empty optional and why not.
std::optional<Layers> read_layers(const std::string& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "there is no " + path +
              "; run the test with FENMOOR_UPDATE_SCREENS=1 to write it from what is shown";
        return std::nullopt;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    Layers layers;
    std::size_t at = 0;
    for (std::size_t layer = 0; layer < layers.size(); ++layer) {
        if (layer > 0 &&
            (at >= lines.size() || lines[at++] != std::string("-- ") + layer_names[layer])) {
            why = path + ": line " + std::to_string(at) + " should be \"-- " + layer_names[layer] +
                  "\"";
            return std::nullopt;
        }
        for (int row = 0; row < screen_rows; ++row, ++at) {
            if (at >= lines.size()) {
                why = path + " ends before its " + layer_names[layer] + " has 25 rows";
                return std::nullopt;
            }
            layers[layer].push_back(cells_of(lines[at]));
        }
    }
    if (at != lines.size()) {
        why = path + " goes on after its three layers of 25 rows";
        return std::nullopt;
    }
    return layers;
}

}  // namespace

std::string golden_screen_text(Cells cells) {
    return file_text(layers_of(cells));
}

::testing::AssertionResult matches_golden_screen(Cells cells, const std::string& folder,
                                                 const std::string& name) {
    const std::string path = folder + "/" + name + ".screen";
    const Layers shown = layers_of(cells);
    if (std::getenv("FENMOOR_UPDATE_SCREENS") != nullptr) {
        // Whole or not at all, also when two tests of one run write the same screen.
        const std::string written = path + "." + std::to_string(std::random_device{}()) + ".new";
        std::ofstream(written, std::ios::binary) << file_text(shown);
        std::filesystem::rename(written, path);
        return ::testing::AssertionSuccess() << "wrote " << path;
    }
    std::string why;
    const std::optional<Layers> expected = read_layers(path, why);
    if (!expected) {
        return ::testing::AssertionFailure() << why;
    }
    std::ostringstream differences;
    for (std::size_t row = 0; row < static_cast<std::size_t>(screen_rows); ++row) {
        std::string marks;
        for (std::size_t column = 0; column < static_cast<std::size_t>(screen_columns); ++column) {
            bool same = true;
            for (std::size_t layer = 0; layer < shown.size(); ++layer) {
                same = same && (*expected)[layer][row][column] == shown[layer][row][column];
            }
            marks += same ? ' ' : '^';
        }
        if (marks.find('^') == std::string::npos) {
            continue;
        }
        differences << "row " << row + 1
                    << " (text, background, foreground; ^ marks each cell that differs)\n";
        for (const auto& [label, layers] :
             {std::pair{"  expected: ", &*expected}, std::pair{"  shown:    ", &shown}}) {
            for (std::size_t layer = 0; layer < layers->size(); ++layer) {
                differences << (layer == 0 ? label : "            ")
                            << joined((*layers)[layer][row]) << "\n";
            }
        }
        differences << "            " << marks << "\n";
    }
    if (differences.str().empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "the screen is not " << path << ":\n"
           << differences.str()
           << "(after a deliberate change, FENMOOR_UPDATE_SCREENS=1 writes the file anew)";
}

}  // namespace fenmoor::testing
