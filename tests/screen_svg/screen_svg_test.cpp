#include "screen_svg.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "support/test_reader.hpp"

namespace fenmoor::screen_svg {
namespace {

using Screen = std::array<std::uint16_t, columns * rows>;

Screen blank_screen(std::uint8_t attribute = 0x07) {
    Screen screen;
    screen.fill(static_cast<std::uint16_t>(attribute << 8 | ' '));
    return screen;
}

void put(Screen& screen, int row, int column, std::uint8_t attribute, const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        screen[static_cast<std::size_t>(row * columns + column) + at] =
            static_cast<std::uint16_t>(attribute << 8 | static_cast<std::uint8_t>(bytes[at]));
    }
}

std::vector<std::string> lines_of(const std::string& svg, const std::string& element) {
    std::vector<std::string> found;
    std::istringstream in(svg);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("<" + element + " ", 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

TEST(Screen_svg, ABlankScreenIsOneRectangleOfItsGroundAndNoText) {
    const std::string svg = screen_svg(blank_screen(0x17), "blank");
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"720\" height=\"400\" "
                        "viewBox=\"0 0 720 400\"",
                        0),
              0u);
    EXPECT_NE(svg.find("<title>blank</title>"), std::string::npos);
    EXPECT_EQ(lines_of(svg, "rect"),
              std::vector<std::string>{"<rect width=\"720\" height=\"400\" fill=\"#0000aa\"/>"});
    EXPECT_TRUE(lines_of(svg, "text").empty());
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(Screen_svg, OneTextForEachRunOfOneAttributeAndOneRectangleForEachRunOfOneGround) {
    Screen screen = blank_screen();
    put(screen, 0, 2, 0x1F, "  Help ");    // bright white on blue, blanks at both ends
    put(screen, 0, 9, 0x1E, "PgDn");       // yellow on the same blue: a text of its own
    put(screen, 2, 0, 0x07, "a < b & c");  // escaped
    put(screen, 3, 78, 0x4F, "\xC9\xCD");  // code page 437 box corners, red ground
    put(screen, 4, 10, 0x9F, "blink");     // the blink bit: blue ground, drawn steady
    put(screen, 5, 0, 0x77, "unseen");     // grey on grey: nothing to draw
    const std::string svg = screen_svg(screen, "runs");
    EXPECT_EQ(lines_of(svg, "rect"),
              (std::vector<std::string>{
                  "<rect width=\"720\" height=\"400\" fill=\"#000000\"/>",
                  "<rect x=\"18\" y=\"0\" width=\"99\" height=\"16\" fill=\"#0000aa\"/>",
                  "<rect x=\"702\" y=\"48\" width=\"18\" height=\"16\" fill=\"#aa0000\"/>",
                  "<rect x=\"90\" y=\"64\" width=\"45\" height=\"16\" fill=\"#0000aa\"/>",
                  "<rect x=\"0\" y=\"80\" width=\"54\" height=\"16\" fill=\"#aaaaaa\"/>",
              }));
    const std::string adjust = "\" lengthAdjust=\"spacingAndGlyphs\">";
    EXPECT_EQ(
        lines_of(svg, "text"),
        (std::vector<std::string>{
            "<text x=\"36\" y=\"12\" fill=\"#ffffff\" textLength=\"36" + adjust + "Help</text>",
            "<text x=\"81\" y=\"12\" fill=\"#ffff55\" textLength=\"36" + adjust + "PgDn</text>",
            "<text x=\"0\" y=\"44\" fill=\"#aaaaaa\" textLength=\"81" + adjust +
                "a &lt; b &amp; c</text>",
            "<text x=\"702\" y=\"60\" fill=\"#ffffff\" textLength=\"18" + adjust + "╔═</text>",
            "<text x=\"90\" y=\"76\" fill=\"#ffffff\" textLength=\"45" + adjust + "blink</text>",
        }));
}

TEST(Screen_svg, ThePcsSixteenColours) {
    const std::map<int, std::string> some = {
        {0, "#000000"}, {1, "#0000aa"},  {6, "#aa5500"},  {7, "#aaaaaa"},
        {8, "#555555"}, {12, "#ff5555"}, {14, "#ffff55"}, {15, "#ffffff"},
    };
    for (const auto& [index, expected] : some) {
        EXPECT_EQ(colour(index), expected) << index;
    }
}

// The texts of a picture put back in their cells: what the picture shows of each row, glyphs
// as UTF-8 and a blank wherever no text is drawn.
std::vector<std::u32string> rows_drawn(const std::string& svg) {
    std::vector<std::u32string> drawn(rows, std::u32string(columns, U' '));
    // The value of `name="..."` in an element's line.
    auto value = [](const std::string& line, const std::string& name) {
        const std::size_t at = line.find(" " + name + "=\"");
        EXPECT_NE(at, std::string::npos) << name << " in " << line;
        const std::size_t from = at + name.size() + 3;
        return line.substr(from, line.find('"', from) - from);
    };
    for (const std::string& line : lines_of(svg, "text")) {
        const std::size_t open_end = line.find('>');
        if (open_end == std::string::npos || !line.ends_with("</text>")) {
            ADD_FAILURE() << "not one whole text: " << line;
            continue;
        }
        EXPECT_NE(line.find(" lengthAdjust=\"spacingAndGlyphs\">"), std::string::npos) << line;
        EXPECT_EQ(value(line, "fill").size(), 7u) << line;
        const int x = std::stoi(value(line, "x"));
        const int y = std::stoi(value(line, "y"));
        EXPECT_EQ(x % cell_width, 0) << line;
        EXPECT_EQ(y % cell_height, 12) << line;
        std::u32string glyphs;
        std::string bytes = line.substr(open_end + 1, line.size() - open_end - 1 - 7);
        for (const auto& [entity, character] :
             {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
            for (auto at = bytes.find(entity); at != std::string::npos;
                 at = bytes.find(entity, at + 1)) {
                bytes.replace(at, std::string(entity).size(), character);
            }
        }
        for (std::size_t at = 0; at < bytes.size();) {  // UTF-8 back to characters
            const auto lead = static_cast<unsigned char>(bytes[at]);
            const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
            char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : lead & 0x0F;
            for (std::size_t more = 1; more < static_cast<std::size_t>(length); ++more) {
                c = c << 6 | (static_cast<unsigned char>(bytes[at + more]) & 0x3F);
            }
            glyphs += c;
            at += static_cast<std::size_t>(length);
        }
        EXPECT_EQ(std::stoi(value(line, "textLength")),
                  static_cast<int>(glyphs.size()) * cell_width)
            << line;
        drawn[static_cast<std::size_t>(y / cell_height)].replace(
            static_cast<std::size_t>(x / cell_width), glyphs.size(), glyphs);
    }
    return drawn;
}

TEST(Screen_svg, TheReadersScreensAreDrawnCellForCell) {
    struct Case {
        const char* name;
        std::initializer_list<std::uint8_t> keys;
    };
    const Case cases[] = {
        {"title screen", {}},
        {"start page with its doors", {0x0D, 0xE0, 0x50}},
        {"help page", {0x1B}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::Test_reader run(colour_display, testing::Begin::at_start);
        run.pc.type(c.keys);
        testing::until_keys_run_out([&] {
            const char* argv[] = {"fenmoor"};
            run_reader(run.pc, 1, argv);
        });
        const auto screen = run.screen();
        const auto drawn = rows_drawn(screen_svg(screen, c.name));
        for (int row = 0; row < rows; ++row) {
            std::u32string expected;
            for (int column = 0; column < columns; ++column) {
                const std::uint16_t cell = screen[static_cast<std::size_t>(row * columns + column)];
                const bool hidden = ((cell >> 8) & 0x0F) == ((cell >> 12) & 0x07);
                expected +=
                    hidden ? U' ' : cp437_to_unicode(static_cast<std::uint8_t>(cell & 0xFF));
            }
            for (char32_t& c32 : expected) {
                if (c32 == U'\u00A0') {
                    c32 = U' ';
                }
            }
            EXPECT_EQ(drawn[static_cast<std::size_t>(row)], expected) << "row " << row + 1;
        }
    }
}

}  // namespace
}  // namespace fenmoor::screen_svg
