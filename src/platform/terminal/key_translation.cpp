#include "platform/terminal/key_translation.hpp"

#include <curses.h>

#include "platform/cp437.hpp"

namespace fenmoor {
namespace {

constexpr std::uint8_t extended_prefix = 0xE0;
constexpr std::uint8_t function_prefix = 0x00;
constexpr std::uint8_t backspace = 0x08;
constexpr std::uint8_t enter = 0x0D;

constexpr Pc_key_bytes single(std::uint8_t byte) {
    return {{byte, 0}, 1};
}
constexpr Pc_key_bytes extended(std::uint8_t scan_code) {
    return {{extended_prefix, scan_code}, 2};
}
constexpr Pc_key_bytes function(std::uint8_t scan_code) {
    return {{function_prefix, scan_code}, 2};
}

struct Key_code_entry {
    int key_code;
    Pc_key_bytes pc;
};

// The keypad's own codes (KEY_A1 and its neighbours) stand for the same keys as the grey ones.
const Key_code_entry key_code_table[] = {
    {KEY_UP, extended(0x48)},     {KEY_DOWN, extended(0x50)},  {KEY_LEFT, extended(0x4B)},
    {KEY_RIGHT, extended(0x4D)},  {KEY_HOME, extended(0x47)},  {KEY_A1, extended(0x47)},
    {KEY_FIND, extended(0x47)},   {KEY_END, extended(0x4F)},   {KEY_C1, extended(0x4F)},
    {KEY_SELECT, extended(0x4F)}, {KEY_PPAGE, extended(0x49)}, {KEY_A3, extended(0x49)},
    {KEY_NPAGE, extended(0x51)},  {KEY_C3, extended(0x51)},    {KEY_IC, extended(0x52)},
    {KEY_DC, extended(0x53)},     {KEY_BTAB, function(0x0F)},  {KEY_BACKSPACE, single(backspace)},
    {KEY_ENTER, single(enter)},
};

}  // namespace

Pc_key_bytes translate_key_code(int key_code) {
    if (key_code >= KEY_F(1) && key_code <= KEY_F(10)) {
        return function(static_cast<std::uint8_t>(0x3B + (key_code - KEY_F(1))));
    }
    for (const Key_code_entry& entry : key_code_table) {
        if (entry.key_code == key_code) {
            return entry.pc;
        }
    }
    return {};
}

Pc_key_bytes translate_character(char32_t character) {
    switch (character) {
        case 0x00:  // alone it would pass for the prefix of an extended key
            return {};
        case 0x7F:
        case 0x08:
            return single(backspace);
        case '\r':
        case '\n':
            return single(enter);
        default:
            break;
    }
    if (character < 0x7F) {
        return single(static_cast<std::uint8_t>(character));
    }
    if (auto byte = unicode_to_cp437(character); byte && *byte >= 0x80) {
        return single(*byte);
    }
    return {};
}

}  // namespace fenmoor
