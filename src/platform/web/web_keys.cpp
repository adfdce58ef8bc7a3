#include "platform/web/web_keys.hpp"

#include <optional>

#include "platform/cp437.hpp"
#include "seam/pc_keys.hpp"

namespace fenmoor {
namespace {

struct Named_key {
    std::string_view name;
    std::uint8_t prefix;  // the plain key's own byte when scan is 0
    std::uint8_t scan;
    bool used_by_reader;
};

constexpr std::uint8_t no_scan = 0;

// Older browsers' names ("Down", "Esc", "Del") stand beside today's.
constexpr Named_key named_keys[] = {
    {"ArrowDown", grey_key_prefix, down_scan, true},
    {"Down", grey_key_prefix, down_scan, true},
    {"ArrowUp", grey_key_prefix, up_scan, true},
    {"Up", grey_key_prefix, up_scan, true},
    {"ArrowLeft", grey_key_prefix, left_scan, true},
    {"Left", grey_key_prefix, left_scan, true},
    {"ArrowRight", grey_key_prefix, right_scan, true},
    {"Right", grey_key_prefix, right_scan, true},
    {"PageUp", grey_key_prefix, page_up_scan, true},
    {"PageDown", grey_key_prefix, page_down_scan, true},
    {"Home", grey_key_prefix, home_scan, true},
    {"End", grey_key_prefix, end_scan, false},
    {"Insert", grey_key_prefix, insert_scan, false},
    {"Delete", grey_key_prefix, delete_scan, false},
    {"Del", grey_key_prefix, delete_scan, false},
    {"F1", function_key_prefix, f1_scan, true},
    {"F2", function_key_prefix, f1_scan + 1, false},
    {"F3", function_key_prefix, f1_scan + 2, false},
    {"F4", function_key_prefix, f1_scan + 3, false},
    {"F5", function_key_prefix, f1_scan + 4, false},
    {"F6", function_key_prefix, f1_scan + 5, false},
    {"F7", function_key_prefix, f1_scan + 6, false},
    {"F8", function_key_prefix, f1_scan + 7, false},
    {"F9", function_key_prefix, f1_scan + 8, false},
    {"F10", function_key_prefix, f1_scan + 9, false},
    {"Enter", enter_key, no_scan, true},
    {"Escape", escape_key, no_scan, true},
    {"Esc", escape_key, no_scan, true},
    {"Backspace", backspace_key, no_scan, true},
    {"Spacebar", space_key, no_scan, true},
    // Tab keeps moving the focus through the page; the reader has no use for it.
    {"Tab", 0x09, no_scan, false},
};

std::size_t utf8_length(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    return (lead & 0xF8) == 0xF0 ? 4 : 0;
}

// The one character a printable key's name holds, or none when it holds more or is not UTF-8.
std::optional<char32_t> single_character(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = utf8_length(lead);
    if (length == 0 || text.size() != length) {
        return std::nullopt;
    }
    char32_t character = length == 1 ? lead : static_cast<char32_t>(lead & (0x7Fu >> length));
    for (std::size_t at = 1; at < length; ++at) {
        auto next = static_cast<unsigned char>(text[at]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        character = (character << 6) | (next & 0x3Fu);
    }
    return character;
}

bool is_letter(std::uint8_t byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

}  // namespace

Web_key translate_web_key(std::string_view key, Key_modifiers modifiers) {
    // Ctrl, Alt or the system key with a key is the browser's or the system's shortcut. Ctrl
    // and Alt together are AltGr on many keyboards, which types a character of its own.
    bool alt_graph = modifiers.ctrl && modifiers.alt;
    if (modifiers.meta || ((modifiers.ctrl || modifiers.alt) && !alt_graph)) {
        return {};
    }
    if (key == "Tab" && modifiers.shift) {
        return {{function_key_prefix, back_tab_scan}, 2, false};
    }
    for (const Named_key& named : named_keys) {
        if (named.name == key) {
            if (named.scan == no_scan) {
                return {{named.prefix, 0}, 1, named.used_by_reader};
            }
            return {{named.prefix, named.scan}, 2, named.used_by_reader};
        }
    }
    std::optional<char32_t> character = single_character(key);
    if (!character || *character < 0x20 || *character == 0x7F) {
        return {};
    }
    std::optional<std::uint8_t> byte = unicode_to_cp437(*character);
    if (!byte) {
        return {};
    }
    // The reader's commands are letters and Space; other characters keep their browser action.
    return {{*byte, 0}, 1, is_letter(*byte) || *byte == space_key};
}

}  // namespace fenmoor
