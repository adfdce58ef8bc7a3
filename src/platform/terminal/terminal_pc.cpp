#include "platform/terminal/terminal_pc.hpp"

#include <curses.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/terminal/glyph_fallback.hpp"
#include "platform/terminal/key_translation.hpp"
#include "platform/terminal/terminal_guard.hpp"

namespace fenmoor {
namespace {

// Long enough for the terminal to deliver the rest of an escape sequence, short enough that a
// lone Esc feels immediate.
constexpr int escape_delay_ms = 25;
// A key wait that ends without a key was cut short by a signal (a resize, a return from
// Ctrl-Z), which the terminal library may report more than once; this many in a row, with no key
// between them, means the input is gone (the terminal closed) and the program ends.
constexpr int keyless_waits_allowed = 16;

void write_to_stdout(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// Breaks `text` into lines of at most `width` characters at its blanks.
std::vector<std::string> wrapped(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

Terminal_pc::Terminal_pc(std::string directory)
    : Terminal_pc(probe_terminal(), std::move(directory)) {}

Terminal_pc::Terminal_pc(Terminal_facts facts, std::string directory)
    : Emulated_pc(adapter_for(facts), std::move(directory)),
      facts_(std::move(facts)),
      palette_(palette_for(facts_)) {
    sent_.fill(unknown_cell);
    terminal_guard::install(STDIN_FILENO, facts_.leave_text, facts_.enter_text);
}

Terminal_pc::~Terminal_pc() {
    give_back_screen();
}

// --- Taking and giving back the screen ----------------------------------------------------------

void Terminal_pc::touch_screen() {
    if (screen_ != Screen::untouched) {
        return;
    }
    if (adapter_for(facts_).equipment_video == forty_column_display.equipment_video) {
        // The reader refuses this display with a message of its own: leave the terminal as it
        // is, only cleared, so the message stays readable after the program has ended.
        write_to_stdout(facts_.clear_text.empty() ? "\033[H\033[2J" : facts_.clear_text);
        std::fflush(stdout);
        screen_ = Screen::plain;
        return;
    }
    take_screen();
}

void Terminal_pc::take_screen() {
    std::fflush(stdout);
    if (newterm(nullptr, stdout, stdin) == nullptr) {
        std::fputs("fenmoor: this terminal cannot be used (is TERM set right?)\n", stderr);
        std::fflush(stdout);
        std::_Exit(1);
    }
    screen_ = Screen::taken;
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    leaveok(stdscr, TRUE);
    curs_set(0);
    set_escdelay(escape_delay_ms);
    if (palette_ != Cell_palette::monochrome) {
        start_color();
    }
    terminal_guard::set_screen_taken(true);
    redraw_whole_ = true;
}

void Terminal_pc::give_back_screen() {
    if (screen_ != Screen::taken) {
        return;
    }
    endwin();
    terminal_guard::set_screen_taken(false);
    screen_ = Screen::given_back;
}

void Terminal_pc::end_process(int status) {
    give_back_screen();
    std::fflush(stdout);
    std::exit(status);
}

void Terminal_pc::end_of_input() {
    Terminal_pc::end_process(0);
}

// --- Video operations that touch the screen -----------------------------------------------------

void Terminal_pc::bios_set_video_mode(std::uint8_t mode) {
    touch_screen();
    Emulated_pc::bios_set_video_mode(mode);
}

void Terminal_pc::bios_set_cursor(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
    touch_screen();
    Emulated_pc::bios_set_cursor(page, row, column);
}

void Terminal_pc::bios_scroll_up(std::uint8_t lines, std::uint8_t fill_attribute, std::uint8_t top,
                                 std::uint8_t left, std::uint8_t bottom, std::uint8_t right) {
    touch_screen();
    Emulated_pc::bios_scroll_up(lines, fill_attribute, top, left, bottom, right);
}

void Terminal_pc::write_video(Far_address address, std::uint16_t cell) {
    touch_screen();
    Emulated_pc::write_video(address, cell);
}

void Terminal_pc::console_write(const char* text) {
    if (screen_ == Screen::taken) {
        Emulated_pc::console_write(text);
    } else {
        std::fputs(text, stdout);
    }
}

// --- Keys ---------------------------------------------------------------------------------------

std::uint8_t Terminal_pc::read_key() {
    if (pending_key_) {
        std::uint8_t scan_code = *pending_key_;
        pending_key_.reset();
        return scan_code;
    }
    touch_screen();  // a refused display ends the program before any key is read
    int keyless_waits = 0;
    for (;;) {
        present();
        wint_t key = 0;
        int kind = get_wch(&key);
        if (terminal_guard::take_continued()) {
            redraw_whole_ = true;  // back from Ctrl-Z: the shell had the terminal meanwhile
            notice_shown_ = false;
        }
        if (kind == ERR) {
            if (++keyless_waits < keyless_waits_allowed) {
                continue;
            }
            end_of_input();
        }
        keyless_waits = 0;
        if (kind == KEY_CODE_YES && key == KEY_RESIZE) {
            redraw_whole_ = true;
            notice_shown_ = false;
            continue;
        }
        Pc_key_bytes pc = kind == KEY_CODE_YES ? translate_key_code(static_cast<int>(key))
                                               : translate_character(static_cast<char32_t>(key));
        if (pc.count == 0 || !window_large_enough()) {
            continue;  // no PC key, or a key pressed while the screen cannot be seen
        }
        if (pc.count == 2) {
            pending_key_ = pc.bytes[1];
        }
        return pc.bytes[0];
    }
}

// --- Drawing ------------------------------------------------------------------------------------

bool Terminal_pc::window_large_enough() const {
    return COLS >= screen_columns && LINES >= screen_rows;
}

void Terminal_pc::present() {
    if (!window_large_enough()) {
        if (!notice_shown_) {
            draw_size_notice();
        }
        return;
    }
    if (redraw_whole_ || notice_shown_) {
        erase();
        clearok(curscr, TRUE);
        sent_.fill(unknown_cell);
        redraw_whole_ = false;
        notice_shown_ = false;
    }
    auto cells = shown_cells();
    for (int index = 0; index < screen_cells; ++index) {
        const auto at = static_cast<std::size_t>(index);
        if (cells[at] != sent_[at]) {
            draw_cell(index, cells[at]);
            sent_[at] = cells[at];
        }
    }
    refresh();
}

void Terminal_pc::draw_size_notice() {
    std::string notice = "Fenmoor needs a window of at least " + std::to_string(screen_columns) +
                         "x" + std::to_string(screen_rows) + "; this one is " +
                         std::to_string(COLS) + "x" + std::to_string(LINES) + ".";
    std::vector<std::string> lines = wrapped(notice, COLS > 0 ? COLS : 1);
    erase();
    int top =
        LINES > static_cast<int>(lines.size()) ? (LINES - static_cast<int>(lines.size())) / 2 : 0;
    for (std::size_t line = 0; line < lines.size() && top + static_cast<int>(line) < LINES;
         ++line) {
        int width = static_cast<int>(lines[line].size());
        int left = COLS > width ? (COLS - width) / 2 : 0;
        mvaddnstr(top + static_cast<int>(line), left, lines[line].c_str(), COLS - left);
    }
    clearok(curscr, TRUE);
    refresh();
    notice_shown_ = true;
}

short Terminal_pc::colour_pair(int foreground, int background) {
    short& pair = pairs_[static_cast<std::size_t>(foreground * 8 + background)];
    if (pair == 0 && next_pair_ < COLOR_PAIRS) {
        if (init_pair(next_pair_, static_cast<short>(foreground), static_cast<short>(background)) ==
            OK) {
            pair = next_pair_++;
        }
    }
    return pair;
}

void Terminal_pc::draw_cell(int index, std::uint16_t cell) {
    int row = index / screen_columns;
    int column = index % screen_columns;
    auto character = static_cast<std::uint8_t>(cell & 0xFF);
    Cell_style style = cell_style(static_cast<std::uint8_t>(cell >> 8), palette_);
    attr_t attributes = A_NORMAL;
    if (style.bold) {
        attributes |= A_BOLD;
    }
    if (style.underline) {
        attributes |= A_UNDERLINE;
    }
    if (style.reverse) {
        attributes |= A_REVERSE;
    }
    if (style.blink) {
        attributes |= A_BLINK;
    }
    if (style.invisible) {
        character = ' ';
        attributes = A_NORMAL;
    }
    short pair = style.foreground >= 0 ? colour_pair(style.foreground, style.background) : 0;

    if (facts_.unicode) {
        wchar_t text[2] = {static_cast<wchar_t>(cp437_to_unicode(character)), L'\0'};
        cchar_t glyph;
        setcchar(&glyph, text, attributes, pair, nullptr);
        mvadd_wchnstr(row, column, &glyph, 1);
        return;
    }
    Fallback_glyph fallback = fallback_glyph(character);
    chtype glyph = fallback.alternate != 0 ? NCURSES_ACS(fallback.alternate)
                                           : static_cast<unsigned char>(fallback.ascii);
    glyph |= attributes | static_cast<chtype>(COLOR_PAIR(pair));
    mvaddchnstr(row, column, &glyph, 1);
}

}  // namespace fenmoor
