// The one translation from the keys a browser names (a keyboard event's `key`) to the PC's key
// bytes: a plain key as its code page 437 byte, an extended key as a prefix byte and its scan
// code. It also tells which keys the reader has a use for, so that the page takes the browser's
// own action (scrolling, finding, a shortcut) away from those keys and no other.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace fenmoor {

struct Key_modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
};

struct Web_key {
    std::array<std::uint8_t, 2> bytes{};
    int count = 0;                // 0: the PC has no such key, and the browser keeps it
    bool used_by_reader = false;  // the browser's own action for it is to be prevented
};

Web_key translate_web_key(std::string_view key, Key_modifiers modifiers);

}  // namespace fenmoor
