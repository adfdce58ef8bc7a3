#include "platform/cp437.hpp"

#include <algorithm>
#include <array>

#include "platform/utf8.hpp"

namespace fenmoor {
namespace {

// Bytes 0x00-0x1F and 0x7F-0xFF; 0x20-0x7E are ASCII.
constexpr std::array<char32_t, 32> low_glyphs = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼'};

constexpr std::array<char32_t, 129> high_glyphs = {
    U'⌂', U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç',     U'ê', U'ë', U'è', U'ï', U'î', U'ì',
    U'Ä', U'Å', U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û',     U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£',
    U'¥', U'₧', U'ƒ', U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ',     U'ª', U'º', U'¿', U'⌐', U'¬', U'½',
    U'¼', U'¡', U'«', U'»', U'░', U'▒', U'▓', U'│', U'┤',     U'╡', U'╢', U'╖', U'╕', U'╣', U'║',
    U'╗', U'╝', U'╜', U'╛', U'┐', U'└', U'┴', U'┬', U'├',     U'─', U'┼', U'╞', U'╟', U'╚', U'╔',
    U'╩', U'╦', U'╠', U'═', U'╬', U'╧', U'╨', U'╤', U'╥',     U'╙', U'╘', U'╒', U'╓', U'╫', U'╪',
    U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀', U'α', U'ß',     U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ',
    U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩', U'≡',     U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷',
    U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0'};

}  // namespace

char32_t cp437_to_unicode(std::uint8_t byte) {
    if (byte < 0x20) {
        return low_glyphs[byte];
    }
    if (byte < 0x7F) {
        return byte;
    }
    return high_glyphs[byte - 0x7F];
}

std::optional<std::uint8_t> unicode_to_cp437(char32_t character) {
    if (character >= 0x20 && character < 0x7F) {
        return static_cast<std::uint8_t>(character);
    }
    auto low = std::find(low_glyphs.begin() + 1, low_glyphs.end(), character);
    if (low != low_glyphs.end()) {
        return static_cast<std::uint8_t>(low - low_glyphs.begin());
    }
    auto high = std::find(high_glyphs.begin(), high_glyphs.end(), character);
    if (high != high_glyphs.end()) {
        return static_cast<std::uint8_t>(0x7F + (high - high_glyphs.begin()));
    }
    return std::nullopt;
}

std::string cp437_to_utf8(std::string_view bytes) {
    std::string text;
    for (char byte : bytes) {
        append_utf8(text, cp437_to_unicode(static_cast<std::uint8_t>(byte)));
    }
    return text;
}

}  // namespace fenmoor
