#include "platform/terminal/cell_style.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/case_name.hpp"

namespace fenmoor {
namespace {

struct Style_case {
    std::string name;
    std::uint8_t attribute;
    Cell_palette palette;
    Cell_style expected;
};

// Terminal colours.
constexpr int black = 0, red = 1, green = 2, yellow = 3, blue = 4, magenta = 5, cyan = 6, white = 7,
              bright = 8;

constexpr Cell_style colours(int foreground, int background) {
    return Cell_style{.foreground = static_cast<std::int8_t>(foreground),
                      .background = static_cast<std::int8_t>(background)};
}
constexpr Cell_style bold_colours(int foreground, int background) {
    return Cell_style{.foreground = static_cast<std::int8_t>(foreground),
                      .background = static_cast<std::int8_t>(background),
                      .bold = true};
}
constexpr Cell_style blinking(Cell_style style) {
    style.blink = true;
    return style;
}

constexpr auto sixteen = Cell_palette::sixteen_colours;
constexpr auto eight = Cell_palette::eight_colours;
constexpr auto mono = Cell_palette::monochrome;

const Style_case style_cases[] = {
    // Colour display, terminal of 16 colours: bright foregrounds are colours 8 to 15.
    {"LightGreyOnBlack", 0x07, sixteen, colours(white, black)},
    {"BlueIsTheTerminalsBlue", 0x01, sixteen, colours(blue, black)},
    {"RedIsTheTerminalsRed", 0x04, sixteen, colours(red, black)},
    {"CyanIsTheTerminalsCyan", 0x03, sixteen, colours(cyan, black)},
    {"MagentaIsTheTerminalsMagenta", 0x05, sixteen, colours(magenta, black)},
    {"GreenIsTheTerminalsGreen", 0x02, sixteen, colours(green, black)},
    {"BrownIsNormalYellow", 0x06, sixteen, colours(yellow, black)},
    {"YellowIsBrightYellow", 0x0E, sixteen, colours(bright + yellow, black)},
    {"DarkGreyIsBrightBlack", 0x08, sixteen, colours(bright + black, black)},
    {"BrightWhiteOnRed", 0x4F, sixteen, colours(bright + white, red)},
    {"BlackOnBrown", 0x60, sixteen, colours(black, yellow)},
    {"LightGreyOnBlue", 0x17, sixteen, colours(white, blue)},
    {"MagentaOnBlue", 0x15, sixteen, colours(magenta, blue)},
    {"BrightWhiteOnMagenta", 0x5F, sixteen, colours(bright + white, magenta)},
    {"CyanOnBlue", 0x13, sixteen, colours(cyan, blue)},
    {"BlinkBitBlinks", 0x9E, sixteen, blinking(colours(bright + yellow, blue))},
    {"BlinkBitIsNoBrightBackground", 0xF0, sixteen, blinking(colours(black, white))},
    // Colour display, terminal of 8 colours: bright foregrounds are bold.
    {"EightColoursBrightAsBold", 0x1F, eight, bold_colours(white, blue)},
    {"EightColoursBrownStaysYellow", 0x06, eight, colours(yellow, black)},
    {"EightColoursPlainIsNotBold", 0x17, eight, colours(white, blue)},
    {"EightColoursYellowIsBoldYellow", 0x1E, eight, bold_colours(yellow, blue)},
    // Monochrome display: the adapter's rules, in the terminal's own colours.
    {"MonoNormal", 0x07, mono, Cell_style{}},
    {"MonoBright", 0x0F, mono, Cell_style{.bold = true}},
    {"MonoUnderline", 0x01, mono, Cell_style{.underline = true}},
    {"MonoBrightUnderline", 0x09, mono, Cell_style{.bold = true, .underline = true}},
    {"MonoReverse", 0x70, mono, Cell_style{.reverse = true}},
    {"MonoReverseBlinking", 0xF0, mono, Cell_style{.reverse = true, .blink = true}},
    {"MonoBlinking", 0x87, mono, Cell_style{.blink = true}},
    {"MonoBlackIsInvisible", 0x00, mono, Cell_style{.invisible = true}},
    {"MonoDarkGreyIsInvisible", 0x08, mono, Cell_style{.invisible = true}},
    {"MonoBlinkingBlackIsInvisible", 0x80, mono, Cell_style{.invisible = true}},
    {"MonoColourAttributeShowsNormal", 0x17, mono, Cell_style{}},
    {"MonoBrightColourAttributeShowsBright", 0x1F, mono, Cell_style{.bold = true}},
};

class Cell_styles : public ::testing::TestWithParam<Style_case> {};

TEST_P(Cell_styles, MatchTheOldDisplay) {
    const Style_case& style = GetParam();
    Cell_style got = cell_style(style.attribute, style.palette);
    EXPECT_EQ(got.foreground, style.expected.foreground);
    EXPECT_EQ(got.background, style.expected.background);
    EXPECT_EQ(got.bold, style.expected.bold);
    EXPECT_EQ(got.underline, style.expected.underline);
    EXPECT_EQ(got.reverse, style.expected.reverse);
    EXPECT_EQ(got.blink, style.expected.blink);
    EXPECT_EQ(got.invisible, style.expected.invisible);
}

INSTANTIATE_TEST_SUITE_P(Attributes, Cell_styles, ::testing::ValuesIn(style_cases),
                         testing::Case_name());

}  // namespace
}  // namespace fenmoor
