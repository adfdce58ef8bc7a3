#include "platform/cp437.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/case_name.hpp"

namespace fenmoor {
namespace {

struct Unicode_case {
    std::string name;
    std::uint8_t byte;
    char32_t glyph;
};

const Unicode_case unicode_cases[] = {
    {"NulIsBlank", 0x00, U' '},      {"SmilingFace", 0x01, U'☺'},
    {"Diamond", 0x04, U'♦'},         {"Note", 0x0D, U'♪'},
    {"DownArrow", 0x19, U'↓'},       {"Letter", 0x41, U'A'},
    {"PrintableAsItIs", 'F', U'F'},  {"House", 0x7F, U'⌂'},
    {"AccentedLetter", 0x8A, U'è'},  {"LightShade", 0xB0, U'░'},
    {"SingleVertical", 0xB3, U'│'},  {"SingleHorizontal", 0xC4, U'─'},
    {"DoubleUpperLeft", 0xC9, U'╔'}, {"FullBlock", 0xDB, U'█'},
    {"LowerHalfBlock", 0xDC, U'▄'},  {"UpperHalfBlock", 0xDF, U'▀'},
    {"EndOfBranchSign", 0xF0, U'≡'}, {"SmallBullet", 0xF9, U'∙'},
    {"SquareRoot", 0xFB, U'√'},
};

class Unicode_glyphs : public ::testing::TestWithParam<Unicode_case> {};

TEST_P(Unicode_glyphs, ShowTheOldGlyph) {
    EXPECT_EQ(cp437_to_unicode(GetParam().byte), GetParam().glyph);
}

INSTANTIATE_TEST_SUITE_P(Bytes, Unicode_glyphs, ::testing::ValuesIn(unicode_cases),
                         testing::Case_name());

TEST(Cp437, EveryGlyphButTheBlankAtZeroMapsBack) {
    for (int byte = 1; byte < 256; ++byte) {
        auto back = unicode_to_cp437(cp437_to_unicode(static_cast<std::uint8_t>(byte)));
        ASSERT_TRUE(back.has_value()) << byte;
        EXPECT_EQ(*back, byte);
    }
    EXPECT_EQ(unicode_to_cp437(U' '), 0x20);
    EXPECT_FALSE(unicode_to_cp437(U'—').has_value());
    EXPECT_FALSE(unicode_to_cp437(U'“').has_value());
}

TEST(Cp437, TextAsUtf8) {
    EXPECT_EQ(cp437_to_utf8("plain"), "plain");
    EXPECT_EQ(cp437_to_utf8("caf\x82 \xF0 \x01"), "café ≡ ☺");
    EXPECT_EQ(cp437_to_utf8("\xC9\xCD\xBB"), "╔═╗");
    EXPECT_EQ(cp437_to_utf8(std::string("a\0b", 3)), "a b");
}

}  // namespace
}  // namespace fenmoor
