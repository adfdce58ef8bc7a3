#include "platform/terminal/key_translation.hpp"

#include <curses.h>

#include "platform/cp437.hpp"
#include "seam/pc_keys.hpp"

namespace fenmoor {
namespace {

constexpr Pc_key_bytes single(std::uint8_t byte) {
    return {{byte, 0}, 1};
}
constexpr Pc_key_bytes extended(std::uint8_t scan_code) {
    return {{grey_key_prefix, scan_code}, 2};
}
constexpr Pc_key_bytes function(std::uint8_t scan_code) {
    return {{function_key_prefix, scan_code}, 2};
}

struct Key_code_entry {
    int key_code;
    Pc_key_bytes pc;
};

// The keypad's own codes (KEY_A1 and its neighbours) stand for the same keys as the grey ones.
const Key_code_entry key_code_table[] = {
    {KEY_UP, extended(up_scan)},           {KEY_DOWN, extended(down_scan)},
    {KEY_LEFT, extended(left_scan)},       {KEY_RIGHT, extended(right_scan)},
    {KEY_HOME, extended(home_scan)},       {KEY_A1, extended(home_scan)},
    {KEY_FIND, extended(home_scan)},       {KEY_END, extended(end_scan)},
    {KEY_C1, extended(end_scan)},          {KEY_SELECT, extended(end_scan)},
    {KEY_PPAGE, extended(page_up_scan)},   {KEY_A3, extended(page_up_scan)},
    {KEY_NPAGE, extended(page_down_scan)}, {KEY_C3, extended(page_down_scan)},
    {KEY_IC, extended(insert_scan)},       {KEY_DC, extended(delete_scan)},
    {KEY_BTAB, function(back_tab_scan)},   {KEY_BACKSPACE, single(backspace_key)},
    {KEY_ENTER, single(enter_key)},
};

}  // namespace

Pc_key_bytes translate_key_code(int key_code) {
    if (key_code >= KEY_F(1) && key_code <= KEY_F(10)) {
        return function(static_cast<std::uint8_t>(f1_scan + (key_code - KEY_F(1))));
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
            return single(backspace_key);
        case '\r':
        case '\n':
            return single(enter_key);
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
