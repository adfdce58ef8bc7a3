#include "platform/terminal/key_translation.hpp"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>

#include "support/case_name.hpp"

namespace fenmoor {
namespace {

struct Key_case {
    std::string name;
    bool is_key_code;  // a key code of the terminal library, else a character typed
    int value;
    Pc_key_bytes expected;
};

constexpr Pc_key_bytes one(std::uint8_t byte) {
    return {{byte, 0}, 1};
}
constexpr Pc_key_bytes two(std::uint8_t prefix, std::uint8_t scan) {
    return {{prefix, scan}, 2};
}
constexpr Pc_key_bytes none() {
    return {};
}

const Key_case key_cases[] = {
    {"Up", true, KEY_UP, two(0xE0, 0x48)},
    {"Down", true, KEY_DOWN, two(0xE0, 0x50)},
    {"Left", true, KEY_LEFT, two(0xE0, 0x4B)},
    {"Right", true, KEY_RIGHT, two(0xE0, 0x4D)},
    {"Home", true, KEY_HOME, two(0xE0, 0x47)},
    {"End", true, KEY_END, two(0xE0, 0x4F)},
    {"PgUp", true, KEY_PPAGE, two(0xE0, 0x49)},
    {"PgDn", true, KEY_NPAGE, two(0xE0, 0x51)},
    {"Ins", true, KEY_IC, two(0xE0, 0x52)},
    {"Del", true, KEY_DC, two(0xE0, 0x53)},
    {"KeypadHome", true, KEY_A1, two(0xE0, 0x47)},
    {"KeypadPgUp", true, KEY_A3, two(0xE0, 0x49)},
    {"KeypadEnd", true, KEY_C1, two(0xE0, 0x4F)},
    {"KeypadPgDn", true, KEY_C3, two(0xE0, 0x51)},
    {"F1", true, KEY_F(1), two(0x00, 0x3B)},
    {"F2", true, KEY_F(2), two(0x00, 0x3C)},
    {"F5", true, KEY_F(5), two(0x00, 0x3F)},
    {"F10", true, KEY_F(10), two(0x00, 0x44)},
    {"F11HasNoOldKey", true, KEY_F(11), none()},
    {"ShiftTab", true, KEY_BTAB, two(0x00, 0x0F)},
    {"BackspaceKeyCode", true, KEY_BACKSPACE, one(0x08)},
    {"KeypadEnter", true, KEY_ENTER, one(0x0D)},
    {"ResizeIsNoKey", true, KEY_RESIZE, none()},
    {"MouseIsNoKey", true, KEY_MOUSE, none()},
    {"Delete0x7FIsBackspace", false, 0x7F, one(0x08)},
    {"CtrlHIsBackspace", false, 0x08, one(0x08)},
    {"CarriageReturnIsEnter", false, '\r', one(0x0D)},
    {"LineFeedIsEnter", false, '\n', one(0x0D)},
    {"Escape", false, 0x1B, one(0x1B)},
    {"Tab", false, '\t', one(0x09)},
    {"Space", false, ' ', one(0x20)},
    {"LowerQ", false, 'q', one('q')},
    {"UpperQ", false, 'Q', one('Q')},
    {"Digit", false, '7', one('7')},
    {"Tilde", false, '~', one('~')},
    {"CtrlA", false, 0x01, one(0x01)},
    {"NulWouldPassForAPrefix", false, 0x00, none()},
    {"AccentedLetterAsItsOldByte", false, U'é', one(0x82)},
    {"PoundSignAsItsOldByte", false, U'£', one(0x9C)},
    {"CharacterWithoutOldByte", false, U'€', none()},
};

class Key_translation : public ::testing::TestWithParam<Key_case> {};

TEST_P(Key_translation, GivesThePcBytes) {
    const Key_case& key = GetParam();
    Pc_key_bytes got = key.is_key_code ? translate_key_code(key.value)
                                       : translate_character(static_cast<char32_t>(key.value));
    ASSERT_EQ(got.count, key.expected.count);
    for (std::size_t at = 0; at < static_cast<std::size_t>(got.count); ++at) {
        EXPECT_EQ(got.bytes[at], key.expected.bytes[at]) << "byte " << at;
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, Key_translation, ::testing::ValuesIn(key_cases),
                         testing::Case_name());

}  // namespace
}  // namespace fenmoor
