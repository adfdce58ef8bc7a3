#include "platform/cp437.hpp"

#include <gtest/gtest.h>

namespace fenmoor {
namespace {

TEST(Cp437, GlyphsOfTheBytesTheReaderShows) {
    struct Case {
        std::uint8_t byte;
        char32_t glyph;
    };
    const Case cases[] = {
        {0x00, U' '}, {0x01, U'☺'}, {0x04, U'♦'}, {0x0D, U'♪'}, {0x19, U'↓'}, {0x41, U'A'},
        {0x7F, U'⌂'}, {0x8A, U'è'}, {0xB0, U'░'}, {0xB3, U'│'}, {0xC4, U'─'}, {0xC9, U'╔'},
        {0xDB, U'█'}, {0xDC, U'▄'}, {0xDF, U'▀'}, {0xF0, U'≡'}, {0xF9, U'∙'}, {0xFB, U'√'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(cp437_to_unicode(c.byte), c.glyph);
    }
}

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
