#include "platform/terminal/terminal_probe.hpp"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>

namespace fenmoor {
namespace {

// Bracketed paste for terminals whose entry does not name it but which follow xterm in their
// alternate screen, as those that mark pastes do; one that does not know the mode ignores it.
constexpr char xterm_alternate_screen[] = "\x1b[?1049h";
constexpr char xterm_paste_on[] = "\x1b[?2004h";
constexpr char xterm_paste_off[] = "\x1b[?2004l";
// Presses and releases of the buttons, no motion (1000), with the coordinates in the extended form
// (1006); one that knows only 1000 reports in the older form, which the keys read as well.
constexpr char xterm_pointer_on[] = "\x1b[?1000h\x1b[?1006h";
constexpr char xterm_pointer_off[] = "\x1b[?1006l\x1b[?1000l";
// A row below any window's last: terminals stop the cursor at their last row.
constexpr int lowest_row = 998;

bool wants_no_colour() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && value[0] != '\0';
}

std::string capability(const char* name) {
    const char* text = tigetstr(name);
    if (text == nullptr || text == reinterpret_cast<const char*>(-1)) {
        return "";
    }
    return without_padding(text);
}

std::string with_parameters(const std::string& pattern, int first, int second = 0) {
    if (pattern.empty()) {
        return "";
    }
    const char* text = tiparm(pattern.c_str(), first, second);
    return text == nullptr ? "" : without_padding(text);
}

int number(const char* name) {
    return std::max(0, tigetnum(name));
}

bool flag(const char* name) {
    return tigetflag(name) > 0;
}

Terminal_strings drawing_strings(int colours) {
    Terminal_strings strings;
    strings.reset = capability("sgr0");
    strings.bold = capability("bold");
    strings.underline = capability("smul");
    strings.reverse = capability("rev");
    strings.blink = capability("blink");
    std::string foreground_pattern = capability("setaf");
    std::string background_pattern = capability("setab");
    for (int colour = 0; colour < std::min(colours, 16); ++colour) {
        strings.foreground[static_cast<std::size_t>(colour)] =
            with_parameters(foreground_pattern, colour);
        if (colour < 8) {
            strings.background[static_cast<std::size_t>(colour)] =
                with_parameters(background_pattern, colour);
        }
    }
    strings.clear_all = capability("clear");
    strings.clear_to_end_of_line = capability("el");
    strings.clear_to_end_of_window = capability("ed");
    strings.line_start = capability("cr");
    strings.line_feed = capability("cud1");
    if (strings.line_feed != "\n") {
        strings.line_feed.clear();  // only a plain line feed is known to keep to the column
    }
    strings.alternate_on = capability("smacs");
    strings.alternate_off = capability("rmacs");
    std::string glyph_pairs = capability("acsc");
    for (std::size_t at = 0; at + 1 < glyph_pairs.size(); at += 2) {
        auto letter = static_cast<unsigned char>(glyph_pairs[at]);
        if (letter < strings.alternate_glyphs.size()) {
            strings.alternate_glyphs[letter] = glyph_pairs[at + 1];
        }
    }
    std::string cursor_pattern = capability("cup");
    // Formatted through the description once here, so that each move after is not.
    strings.move_to = Parameter_string([cursor_pattern](int row, int column) {
        return with_parameters(cursor_pattern, row, column);
    });
    std::string right_pattern = capability("cuf");
    if (!right_pattern.empty()) {
        strings.move_right = Parameter_string(
            [right_pattern](int count, int) { return with_parameters(right_pattern, count); });
    }
    strings.back_colour_erase = flag("bce");
    strings.auto_margins = flag("am");
    strings.late_wrap = flag("xenl");
    return strings;
}

}  // namespace

Display_adapter adapter_for(const Terminal_facts& facts) {
    if (facts.colours < 8 || facts.no_colour) {
        return monochrome_display;
    }
    return colour_display;
}

Cell_palette palette_for(const Terminal_facts& facts) {
    if (adapter_for(facts).video_mode == monochrome_display.video_mode) {
        return Cell_palette::monochrome;
    }
    return facts.colours >= 16 ? Cell_palette::sixteen_colours : Cell_palette::eight_colours;
}

std::string without_padding(const std::string& text) {
    std::string plain;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 2, "$<") == 0) {
            std::size_t end = text.find('>', at);
            if (end != std::string::npos) {
                at = end;
                continue;
            }
        }
        plain += text[at];
    }
    return plain;
}

Terminal_facts probe_terminal() {
    Terminal_facts facts;
    std::setlocale(LC_ALL, "");
    facts.unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    facts.no_colour = wants_no_colour();

    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
        facts.addressable = false;  // a terminal type this machine does not know
        return facts;
    }
    facts.addressable = !capability("cup").empty() && !flag("hc");
    bool has_colours = !capability("setaf").empty() && !capability("setab").empty();
    facts.colours = has_colours ? number("colors") : 0;
    facts.strings = drawing_strings(facts.colours);

    std::string alternate_screen_on = capability("smcup");
    std::string paste_on = capability("BE");
    std::string paste_off = capability("BD");
    if (paste_on.empty() && alternate_screen_on.find(xterm_alternate_screen) != std::string::npos) {
        paste_on = xterm_paste_on;
        paste_off = xterm_paste_off;
    }
    facts.enter_text = alternate_screen_on + capability("civis") + paste_on;
    // A terminal whose entry names the pointer's reports (kmous), or one that follows xterm.
    if (!capability("kmous").empty() ||
        alternate_screen_on.find(xterm_alternate_screen) != std::string::npos) {
        facts.pointer_on = xterm_pointer_on;
        facts.pointer_off = xterm_pointer_off;
    }
    if (!facts.unicode) {
        facts.enter_text += capability("enacs");
    }
    facts.leave_text = paste_off + facts.strings.reset + capability("cnorm") + capability("rmcup");
    if (alternate_screen_on.empty()) {
        // The picture stays where the shell goes on: the cursor below it, on a line of its own.
        facts.leave_text += with_parameters(capability("cup"), lowest_row, 0) + "\n";
    }

    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        facts.width = size.ws_col;
        facts.height = size.ws_row;
    } else {
        facts.width = number("cols");
        facts.height = number("lines");
    }
    // The description stays loaded: the drawing strings with parameters are made from it.
    return facts;
}

}  // namespace fenmoor
