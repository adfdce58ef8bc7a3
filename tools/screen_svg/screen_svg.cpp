#include "screen_svg.hpp"

#include <array>
#include <map>

#include "platform/cp437.hpp"

namespace fenmoor::screen_svg {
namespace {

// The colour adapter's 16 colours, brown included.
constexpr std::array<const char*, 16> palette = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
};

// Where a glyph's baseline lies in its cell: low enough that box and block characters, which
// reach from the font's descent to its ascent, cover the whole cell and join their neighbours.
constexpr int baseline = 12;
constexpr int font_size = 15;  // a monospaced font's advance of 0.6 em is then 9 pixels

int foreground(std::uint16_t cell) {
    return (cell >> 8) & 0x0F;
}
int background(std::uint16_t cell) {
    return (cell >> 12) & 0x07;
}
std::uint8_t attribute(std::uint16_t cell) {
    return static_cast<std::uint8_t>(cell >> 8);
}
bool is_blank(std::uint16_t cell) {
    const auto character = static_cast<std::uint8_t>(cell & 0xFF);
    return character == 0x00 || character == 0x20 || character == 0xFF;
}

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

int most_common_background(std::span<const std::uint16_t, columns * rows> cells) {
    std::array<int, 8> counts{};
    for (std::uint16_t cell : cells) {
        ++counts[static_cast<std::size_t>(background(cell))];
    }
    int most = 0;
    for (int index = 1; index < 8; ++index) {
        if (counts[static_cast<std::size_t>(index)] > counts[static_cast<std::size_t>(most)]) {
            most = index;
        }
    }
    return most;
}

}  // namespace

std::string colour(int index) {
    return palette[static_cast<std::size_t>(index & 0x0F)];
}

std::string screen_svg(std::span<const std::uint16_t, columns * rows> cells,
                       const std::string& title) {
    const int width = columns * cell_width;
    const int height = rows * cell_height;
    const int ground = most_common_background(cells);
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
        "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) +
        " " + std::to_string(height) +
        "\" font-family=\"'DejaVu Sans Mono', 'Liberation Mono', Menlo, Consolas, monospace\" "
        "font-size=\"" +
        std::to_string(font_size) + "\" xml:space=\"preserve\" role=\"img\">\n";
    svg += "<title>" + escaped(title) + "</title>\n";
    svg += "<g shape-rendering=\"crispEdges\">\n";
    svg += "<rect width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" fill=\"" + colour(ground) + "\"/>\n";
    for (int row = 0; row < rows; ++row) {
        const auto line = cells.subspan(static_cast<std::size_t>(row * columns), columns);
        for (int start = 0; start < columns;) {
            int end = start + 1;
            while (end < columns && background(line[static_cast<std::size_t>(end)]) ==
                                        background(line[static_cast<std::size_t>(start)])) {
                ++end;
            }
            const int shade = background(line[static_cast<std::size_t>(start)]);
            if (shade != ground) {
                svg += "<rect x=\"" + std::to_string(start * cell_width) + "\" y=\"" +
                       std::to_string(row * cell_height) + "\" width=\"" +
                       std::to_string((end - start) * cell_width) + "\" height=\"" +
                       std::to_string(cell_height) + "\" fill=\"" + colour(shade) + "\"/>\n";
            }
            start = end;
        }
    }
    svg += "</g>\n";

    for (int row = 0; row < rows; ++row) {
        const auto line = cells.subspan(static_cast<std::size_t>(row * columns), columns);
        for (int start = 0; start < columns;) {
            const std::uint8_t shared = attribute(line[static_cast<std::size_t>(start)]);
            int end = start + 1;
            while (end < columns && attribute(line[static_cast<std::size_t>(end)]) == shared) {
                ++end;
            }
            // Blanks at either end of a run draw nothing; a run with no glyph, or one whose
            // glyphs are in the colour of their ground, is left out.
            int first = start;
            int last = end;
            while (first < last && is_blank(line[static_cast<std::size_t>(first)])) {
                ++first;
            }
            while (last > first && is_blank(line[static_cast<std::size_t>(last - 1)])) {
                --last;
            }
            const int ink = foreground(line[static_cast<std::size_t>(start)]);
            if (first < last && ink != background(line[static_cast<std::size_t>(start)])) {
                std::string bytes;
                for (int column = first; column < last; ++column) {
                    bytes += static_cast<char>(line[static_cast<std::size_t>(column)] & 0xFF);
                }
                svg += "<text x=\"" + std::to_string(first * cell_width) + "\" y=\"" +
                       std::to_string(row * cell_height + baseline) + "\" fill=\"" + colour(ink) +
                       "\" textLength=\"" + std::to_string((last - first) * cell_width) +
                       "\" lengthAdjust=\"spacingAndGlyphs\">" + escaped(cp437_to_utf8(bytes)) +
                       "</text>\n";
            }
            start = end;
        }
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace fenmoor::screen_svg
