#include "platform/web/web_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "seam/pc_keys.hpp"

namespace fenmoor {
namespace {

struct Key_case {
    const char* name;
    std::string key;
    Key_modifiers modifiers;
    std::vector<std::uint8_t> bytes;
    bool used_by_reader;
};

const Key_case key_cases[] = {
    {"down", "ArrowDown", {}, {grey_key_prefix, down_scan}, true},
    {"up", "ArrowUp", {}, {grey_key_prefix, up_scan}, true},
    {"left", "ArrowLeft", {}, {grey_key_prefix, left_scan}, true},
    {"right", "ArrowRight", {}, {grey_key_prefix, right_scan}, true},
    {"old browsers' down", "Down", {}, {grey_key_prefix, down_scan}, true},
    {"page up", "PageUp", {}, {grey_key_prefix, page_up_scan}, true},
    {"page down", "PageDown", {}, {grey_key_prefix, page_down_scan}, true},
    {"home", "Home", {}, {grey_key_prefix, home_scan}, true},
    {"end", "End", {}, {grey_key_prefix, end_scan}, false},
    {"insert", "Insert", {}, {grey_key_prefix, insert_scan}, false},
    {"delete", "Delete", {}, {grey_key_prefix, delete_scan}, false},
    {"F1", "F1", {}, {function_key_prefix, f1_scan}, true},
    {"F5 keeps reloading", "F5", {}, {function_key_prefix, 0x3F}, false},
    {"F10", "F10", {}, {function_key_prefix, 0x44}, false},
    {"F11 is not the PC's", "F11", {}, {}, false},
    {"enter", "Enter", {}, {enter_key}, true},
    {"escape", "Escape", {}, {escape_key}, true},
    {"old browsers' escape", "Esc", {}, {escape_key}, true},
    {"backspace", "Backspace", {}, {backspace_key}, true},
    {"tab keeps moving the focus", "Tab", {}, {0x09}, false},
    {"shift tab", "Tab", {.shift = true}, {function_key_prefix, back_tab_scan}, false},
    {"space", " ", {}, {space_key}, true},
    {"a letter", "q", {}, {'q'}, true},
    {"a capital", "Q", {.shift = true}, {'Q'}, true},
    {"a digit keeps its browser action", "7", {}, {'7'}, false},
    {"punctuation", "/", {}, {'/'}, false},
    {"a pound sign", "\xC2\xA3", {}, {0x9C}, false},
    {"a box corner", "\xE2\x94\x8C", {}, {0xDA}, false},
    {"a character outside code page 437", "\xE2\x82\xAC", {}, {}, false},
    {"an emoji", "\xF0\x9F\x99\x82", {}, {}, false},
    {"a composed character", "e\xCC\x81", {}, {}, false},
    {"broken UTF-8", "\xC2", {}, {}, false},
    {"ctrl with a letter is the browser's", "c", {.ctrl = true}, {}, false},
    {"alt with a key is the system's", "ArrowLeft", {.alt = true}, {}, false},
    {"the system key", "q", {.meta = true}, {}, false},
    {"AltGr types its character", "@", {.ctrl = true, .alt = true}, {'@'}, false},
    {"shift alone", "Shift", {.shift = true}, {}, false},
    {"an unknown name", "MediaPlayPause", {}, {}, false},
    {"nothing", "", {}, {}, false},
};

TEST(Web_keys, TranslateTheBrowsersKeyNamesToThePcsBytes) {
    for (const Key_case& c : key_cases) {
        SCOPED_TRACE(c.name);
        Web_key key = translate_web_key(c.key, c.modifiers);
        EXPECT_EQ(std::vector<std::uint8_t>(key.bytes.begin(), key.bytes.begin() + key.count),
                  c.bytes);
        EXPECT_EQ(key.used_by_reader, c.used_by_reader);
    }
}

}  // namespace
}  // namespace fenmoor
