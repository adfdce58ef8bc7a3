// The display the front end reports for a terminal, and how it draws on it.
#include "platform/terminal/terminal_probe.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/case_name.hpp"

namespace fenmoor {
namespace {

Terminal_facts terminal(int width, int height, int colours, bool no_colour = false) {
    Terminal_facts facts;
    facts.width = width;
    facts.height = height;
    facts.colours = colours;
    facts.no_colour = no_colour;
    return facts;
}

struct Display_case {
    std::string name;
    Terminal_facts facts;
    Display_adapter adapter;
    Cell_palette palette;
};

const Display_case display_cases[] = {
    {"ManyColours", terminal(80, 25, 256), colour_display, Cell_palette::sixteen_colours},
    {"SixteenColours", terminal(120, 40, 16), colour_display, Cell_palette::sixteen_colours},
    {"EightColours", terminal(80, 25, 8), colour_display, Cell_palette::eight_colours},
    {"NoColours", terminal(80, 25, 0), monochrome_display, Cell_palette::monochrome},
    {"NoColorAsked", terminal(80, 25, 256, true), monochrome_display, Cell_palette::monochrome},
    {"TooFewColours", terminal(80, 25, 2), monochrome_display, Cell_palette::monochrome},
    // A window too small is told so while it lasts; it is never a 40-column display.
    {"NarrowIsStillEightyColumns", terminal(79, 25, 256), colour_display,
     Cell_palette::sixteen_colours},
    {"FortyWideWithoutColoursIsMonochrome", terminal(40, 25, 0), monochrome_display,
     Cell_palette::monochrome},
    {"ShortIsNotRefused", terminal(80, 24, 256), colour_display, Cell_palette::sixteen_colours},
};

class Displays : public ::testing::TestWithParam<Display_case> {};

TEST_P(Displays, ComeFromTheTerminal) {
    const Display_case& display = GetParam();
    Display_adapter adapter = adapter_for(display.facts);
    EXPECT_EQ(adapter.equipment_video, display.adapter.equipment_video);
    EXPECT_EQ(adapter.video_mode, display.adapter.video_mode);
    EXPECT_EQ(palette_for(display.facts), display.palette);
}

INSTANTIATE_TEST_SUITE_P(Terminals, Displays, ::testing::ValuesIn(display_cases),
                         testing::Case_name());

struct Padding_case {
    std::string name;
    std::string text;
    std::string plain;
};

const Padding_case padding_cases[] = {
    {"TrailingDelay", "\033[H\033[2J$<50>", "\033[H\033[2J"},
    {"DelayWithFlags", "\033[?5h$<100/>\033[?5l", "\033[?5h\033[?5l"},
    {"NoPadding", "\033[?1049l", "\033[?1049l"},
    {"DollarAlone", "a$b", "a$b"},
    {"UnclosedMarkKept", "x$<5", "x$<5"},
};

class Padding : public ::testing::TestWithParam<Padding_case> {};

TEST_P(Padding, IsTakenOut) {
    EXPECT_EQ(without_padding(GetParam().text), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(Strings, Padding, ::testing::ValuesIn(padding_cases),
                         testing::Case_name());

}  // namespace
}  // namespace fenmoor
