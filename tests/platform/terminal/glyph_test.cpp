// The glyphs cells are drawn with: code page 437 in Unicode, and the fallback where the locale
// cannot show Unicode.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.hpp"
#include "platform/terminal/glyph_fallback.hpp"
#include "support/case_name.hpp"

namespace fenmoor {
namespace {

struct Unicode_case {
    std::string name;
    std::uint8_t byte;
    char32_t glyph;
};

const Unicode_case unicode_cases[] = {
    {"NulIsBlank", 0x00, U' '},
    {"SmilingFace", 0x01, U'☺'},
    {"Note", 0x0D, U'♪'},
    {"DownArrow", 0x19, U'↓'},
    {"House", 0x7F, U'⌂'},
    {"EndOfBranchSign", 0xF0, U'≡'},
    {"SmallBullet", 0xF9, U'∙'},
    {"SquareRoot", 0xFB, U'√'},
    {"LightShade", 0xB0, U'░'},
    {"FullBlock", 0xDB, U'█'},
    {"LowerHalfBlock", 0xDC, U'▄'},
    {"UpperHalfBlock", 0xDF, U'▀'},
    {"DoubleUpperLeft", 0xC9, U'╔'},
    {"SingleVertical", 0xB3, U'│'},
    {"PrintableAsItIs", 'F', U'F'},
};

class Unicode_glyphs : public testing::TestWithParam<Unicode_case> {};

TEST_P(Unicode_glyphs, ShowTheOldGlyph) {
    EXPECT_EQ(cp437_to_unicode(GetParam().byte), GetParam().glyph);
}

INSTANTIATE_TEST_SUITE_P(Bytes, Unicode_glyphs, testing::ValuesIn(unicode_cases),
                         case_name<Unicode_case>);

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

class Fallback_glyphs : public testing::TestWithParam<Fallback_case> {};

TEST_P(Fallback_glyphs, AreCloseToTheOldGlyph) {
    Fallback_glyph got = fallback_glyph(GetParam().byte);
    EXPECT_EQ(got.alternate, GetParam().expected.alternate);
    EXPECT_EQ(got.ascii, GetParam().expected.ascii);
}

INSTANTIATE_TEST_SUITE_P(Bytes, Fallback_glyphs, testing::ValuesIn(fallback_cases),
                         case_name<Fallback_case>);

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
