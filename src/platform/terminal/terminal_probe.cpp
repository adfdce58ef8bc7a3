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

int number(const char* name) {
    return std::max(0, tigetnum(name));
}

}  // namespace

Display_adapter adapter_for(const Terminal_facts& facts) {
    if (facts.width < screen_columns) {
        return forty_column_display;
    }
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
    bool described = setupterm(nullptr, STDOUT_FILENO, &error) == OK;
    if (described) {
        facts.colours = number("colors");
        facts.clear_text = capability("clear");
        facts.leave_text =
            capability("sgr0") + capability("cnorm") + capability("rmkx") + capability("rmcup");
        facts.enter_text = capability("smcup") + capability("smkx") + capability("civis");
    } else {
        // Enough for any terminal of the last decades.
        facts.leave_text = "\033[0m\033[?25h\033[?1049l";
        facts.enter_text = "\033[?1049h\033[?25l";
    }

    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        facts.width = size.ws_col;
        facts.height = size.ws_row;
    } else if (described) {
        facts.width = number("cols");
        facts.height = number("lines");
    }
    if (described) {
        del_curterm(cur_term);
    }
    return facts;
}

}  // namespace fenmoor
