// The glyphs cells are drawn with where the locale cannot show code page 437 in Unicode.
#include "platform/terminal/glyph_fallback.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/case_name.hpp"

namespace fenmoor {
namespace {

struct Fallback_case {
    std::string name;
    std::uint8_t byte;
    Fallback_glyph expected;
};

const Fallback_case fallback_cases[] = {
    {"SingleHorizontalLine", 0xC4, {'q', '-'}},
    {"DoubleHorizontalAsSingle", 0xCD, {'q', '-'}},
    {"SingleVerticalLine", 0xB3, {'x', '|'}},
    {"DoubleUpperLeftAsSingle", 0xC9, {'l', '+'}},
    {"DoubleLowerRightAsSingle", 0xBC, {'j', '+'}},
    {"SingleUpperRight", 0xBF, {'k', '+'}},
    {"SingleLowerLeft", 0xC0, {'m', '+'}},
    {"Cross", 0xC5, {'n', '+'}},
    {"LightShadeAsBoard", 0xB0, {'h', ':'}},
    {"MediumShadeAsCheckerBoard", 0xB1, {'a', '%'}},
    {"FullBlock", 0xDB, {'0', '#'}},
    {"DownArrow", 0x19, {'.', 'v'}},
    {"SmallBullet", 0xF9, {'~', '.'}},
    {"EndOfBranchSign", 0xF0, {0, '='}},
    {"SmilingFace", 0x01, {0, '@'}},
    {"AccentedLetter", 0x82, {0, 'e'}},
    {"Letter", 'k', {0, 'k'}},
    {"Backslash", '\\', {0, '\\'}},
    {"NulIsBlank", 0x00, {0, ' '}},
};

class Fallback_glyphs : public ::testing::TestWithParam<Fallback_case> {};

TEST_P(Fallback_glyphs, AreCloseToTheOldGlyph) {
    Fallback_glyph got = fallback_glyph(GetParam().byte);
    EXPECT_EQ(got.alternate, GetParam().expected.alternate);
    EXPECT_EQ(got.ascii, GetParam().expected.ascii);
}

INSTANTIATE_TEST_SUITE_P(Bytes, Fallback_glyphs, ::testing::ValuesIn(fallback_cases),
                         testing::Case_name());

// A control byte sent to the terminal would move its cursor or worse: every fallback is a
// printable ASCII character, and so is every alternate-set letter.
TEST(Fallback_glyphs, AreAllPrintable) {
    for (int byte = 0; byte < 256; ++byte) {
        Fallback_glyph glyph = fallback_glyph(static_cast<std::uint8_t>(byte));
        EXPECT_TRUE(glyph.ascii >= 0x20 && glyph.ascii < 0x7F) << "byte " << byte;
        EXPECT_TRUE(glyph.alternate == 0 || (glyph.alternate > 0x20 && glyph.alternate < 0x7F))
            << "byte " << byte;
    }
}

}  // namespace
}  // namespace fenmoor
