// The bindings between the web machine and the page script (web/*.js), and the two functions
// the page script calls: the key translation and the code page's glyphs. A wait for a key
// suspends the whole program on a promise the page resolves when a key comes, so that an idle
// page costs nothing.
#include "platform/web/browser_page.hpp"

#include <emscripten.h>

#include <cstdlib>

#include "platform/cp437.hpp"
#include "platform/web/web_keys.hpp"

// Cells go as (index, cell) pairs of 16-bit words, read straight from the program's memory.
EM_JS(void, page_present, (const std::uint16_t* pairs, int count),
      { fenmoorPresent(HEAPU16.subarray(pairs >> 1, (pairs >> 1) + 2 * count)); });
// A hint goes as its fields, its texts as addresses of code page 437 strings in the program's
// memory, read by the page script before the call returns: its kind and single fields, then
// each door and each line, then its end.
EM_JS(void, page_hint,
      (int shown, const char* title, const char* page_text, const char* image, int selected,
       const char* prompt, const char* answers),
      { fenmoorHint.begin(shown, title, page_text, image, selected, prompt, answers); });
EM_JS(void, page_hint_door, (const char* word, int row, int column),
      { fenmoorHint.door(word, row, column); });
EM_JS(void, page_hint_line, (const char* line), { fenmoorHint.line(line); });
EM_JS(void, page_hint_end, (), { fenmoorHint.end(); });
EM_ASYNC_JS(int, page_wait_for_key, (), { return await fenmoorNextKey(); });
EM_JS(int, page_take_input, (), { return fenmoorTakeKey(); });
EM_ASYNC_JS(int, page_wait_for_input, (), { return await fenmoorNextKey(); });
EM_ASYNC_JS(int, page_sync_files, (), { return await fenmoorSyncFiles(); });
EM_JS(void, page_end, (int status), { fenmoorEnded(status); });
EM_ASYNC_JS(void, page_stay_ended, (), { await new Promise(function(){}); });
EM_JS(int, page_keeps_files, (), { return fenmoorKeepsFiles(); });

namespace fenmoor {

static_assert(sizeof(Cell_change) == 4, "the page reads changes as pairs of 16-bit words");

namespace {

// The page script holds a key as its byte and a pointer press as 0x1000000 + the button * 0x10000
// + the row * 0x100 + the column (keys.js).
constexpr int press_flag = 0x1000000;

Key_or_press unpacked(int held) {
    if ((held & press_flag) == 0) {
        return Key_or_press::of_key(static_cast<std::uint8_t>(held));
    }
    return Key_or_press::of_press({static_cast<std::uint8_t>(held >> 8),
                                   static_cast<std::uint8_t>(held),
                                   static_cast<std::uint8_t>(held >> 16)});
}

}  // namespace

void Browser_page::present(std::span<const Cell_change> changes) {
    page_present(reinterpret_cast<const std::uint16_t*>(changes.data()),
                 static_cast<int>(changes.size()));
}

void Browser_page::describe(const Display_hint& hint) {
    page_hint(static_cast<int>(hint.shown), hint.title, hint.page_text, hint.image, hint.selected,
              hint.prompt, hint.answers);
    for (int door = 0; door < hint.door_count; ++door) {
        const Door_hint& place = hint.doors[static_cast<std::size_t>(door)];
        page_hint_door(place.word, place.row, place.column);
    }
    for (int line = 0; line < hint.line_count; ++line) {
        page_hint_line(hint.lines[static_cast<std::size_t>(line)]);
    }
    page_hint_end();
}

std::optional<Key_or_press> Browser_page::take_input() {
    int held = page_take_input();
    if (held < 0) {
        return std::nullopt;
    }
    return unpacked(held);
}

Key_or_press Browser_page::wait_for_input() {
    return unpacked(page_wait_for_input());
}

bool Browser_page::sync_files() {
    return page_sync_files() != 0;
}

void Browser_page::ended(int status) {
    page_end(status);
    // The last screen stays; beginning again loads the page anew.
    page_stay_ended();
    std::abort();
}

bool Browser_page::keeps_files() const {
    return page_keeps_files() != 0;
}

}  // namespace fenmoor

namespace {

// The name of the key asked about, written here by the page script.
char key_name[32];

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE char* fenmoor_key_name() {
    return key_name;
}

// The page script's key listener asks this for every key, its name put in fenmoor_key_name()
// first: the modifiers are bits (1 Shift, 2 Ctrl, 4 Alt, 8 the system key), and the answer packs
// the count of PC bytes (bits 0-1), whether the reader uses the key (bit 2), and the bytes (bits
// 8-15 and 16-23). It is called while the program waits for a key, so it must never wait itself.
extern "C" EMSCRIPTEN_KEEPALIVE int fenmoor_key(int modifiers) {
    key_name[sizeof key_name - 1] = '\0';
    fenmoor::Web_key translated = fenmoor::translate_web_key(
        key_name,
        {(modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0, (modifiers & 8) != 0});
    return translated.count | (translated.used_by_reader ? 4 : 0) | translated.bytes[0] << 8 |
           translated.bytes[1] << 16;
}

// The Unicode character of a code page 437 byte, for the page's glyph table.
extern "C" EMSCRIPTEN_KEEPALIVE int fenmoor_glyph(int byte) {
    return static_cast<int>(fenmoor::cp437_to_unicode(static_cast<std::uint8_t>(byte)));
}
