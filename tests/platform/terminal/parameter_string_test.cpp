// Strings with numbers made without the formatter must be byte for byte what the terminal
// description's own formatter makes, for every row and column of any window; forms that are not
// fixed text around decimal numbers must be left to the formatter.
#include "platform/terminal/parameter_string.hpp"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>

#include <string>

#include "support/case_name.hpp"

namespace fenmoor {
namespace {

struct Form {
    const char* name;
    const char* pattern;  // as a terminfo entry holds it
    bool learned;
};

std::string formatted(const char* pattern, int first, int second) {
    const char* text = tiparm(pattern, first, second);
    return text == nullptr ? "" : text;
}

class Parameter_string_forms : public ::testing::TestWithParam<Form> {};

TEST_P(Parameter_string_forms, MakeWhatTheFormatterMakes) {
    const Form& form = GetParam();
    int calls = 0;
    Parameter_string made([&](int first, int second) {
        ++calls;
        return formatted(form.pattern, first, second);
    });
    EXPECT_EQ(made.learned(), form.learned);
    for (int row = 0; row < 130; ++row) {
        for (int column = 0; column < 300; ++column) {
            ASSERT_EQ(made(row, column), formatted(form.pattern, row, column))
                << "row " << row << ", column " << column;
        }
    }
    if (form.learned) {
        EXPECT_LT(calls, 20) << "learned once, then made without the formatter";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, Parameter_string_forms,
    ::testing::Values(Form{"ansi_cursor", "\x1b[%i%p1%d;%p2%dH", true},
                      Form{"columns_first", "\x1b[%i%p2%d;%p1%dH", true},
                      Form{"right_by", "\x1b[%p1%dC", true}, Form{"no_numbers", "\x1b[H", true},
                      Form{"fixed_digits_around", "\x1b[0;%p1%d;%p2%d;10x", true},
                      Form{"numbers_as_bytes", "\x1b=%p1%' '%+%c%p2%' '%+%c", false},
                      Form{"padded_width", "\x1b[%p1%03d;%p2%03dH", false},
                      Form{"conditional", "\x1b[%?%p1%{10}%<%t0%;%p1%d;%p2%dH", false}),
    testing::Case_name{});

TEST(Parameter_string, WithoutAFormatterMakesNothing) {
    Parameter_string none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none(3, 4), "");
}

}  // namespace
}  // namespace fenmoor
