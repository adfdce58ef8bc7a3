#include "platform/terminal/plain_pc.hpp"

#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.hpp"
#include "platform/terminal/glyph_fallback.hpp"
#include "seam/exit_status.hpp"
#include "seam/pc_keys.hpp"

namespace fenmoor {
namespace {

// Longer lines are cut here: no command is near it, and the input may be anything.
constexpr std::size_t longest_line = 1024;

}  // namespace

Plain_pc::Plain_pc(bool unicode, bool prompts)
    : Emulated_pc(colour_display, ""), unicode_(unicode), prompts_(prompts) {}

Plain_pc Plain_pc::for_this_process() {
    std::setlocale(LC_ALL, "");
    // A reader of the output that has gone (a closed pipe) is told as a failed write, not
    // ended silently by the signal.
    std::signal(SIGPIPE, SIG_IGN);
    return Plain_pc(std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0, isatty(STDIN_FILENO) != 0);
}

int Plain_pc::open_for_reading(const char* name) {
    int handle = Emulated_pc::open_for_reading(name);
    hint_.opened(name, handle);
    return handle;
}

std::string Plain_pc::shown(std::string_view bytes) const {
    if (unicode_) {
        return cp437_to_utf8(bytes);
    }
    std::string text;
    for (char byte : bytes) {
        text += fallback_glyph(static_cast<std::uint8_t>(byte)).ascii;
    }
    return text;
}

void Plain_pc::console_write(const char* text) {
    // Console text moves the cursor with its control bytes, as the PC's console does; only the
    // rest are characters to show.
    std::string_view rest(text);
    while (!rest.empty()) {
        std::size_t control = 0;
        while (control < rest.size() && static_cast<std::uint8_t>(rest[control]) >= 0x20) {
            ++control;
        }
        put(shown(rest.substr(0, control)));
        if (control < rest.size()) {
            put(rest.substr(control, 1));
            ++control;
        }
        rest.remove_prefix(control);
    }
}

void Plain_pc::put(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
        fail_output();
    }
}

void Plain_pc::finish_output() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        fail_output();
    }
}

void Plain_pc::fail_output() {
    const int error = errno;
    std::fprintf(stderr, "fenmoor: cannot write the reading: %s\n", std::strerror(error));
    std::fflush(stderr);
    std::_Exit(exit_unwritable_output);  // the buffered rest cannot be written either
}

Key_or_press Plain_pc::read_key_or_press() {
    if (!prompts_) {
        // Nobody to press a key: the line that asked for one is ended, and the next input line
        // stays a command.
        put("\n");
        return Key_or_press::of_key(enter_key);
    }
    finish_output();
    std::optional<std::string> line = read_line("");
    if (!line) {
        end_process(0);
    }
    return Key_or_press::of_key(line->empty() ? enter_key : static_cast<std::uint8_t>((*line)[0]));
}

void Plain_pc::write_line(std::string_view line) {
    std::string text = shown(line);
    text += '\n';
    put(text);
}

std::optional<std::string> Plain_pc::read_line(std::string_view prompt) {
    if (prompts_) {
        put(prompt);
    }
    finish_output();
    std::string line;
    int byte = std::getchar();
    if (byte == EOF) {
        if (prompts_) {
            put("\n");  // the shell's prompt then starts a line of its own
        }
        return std::nullopt;
    }
    for (; byte != EOF && byte != '\n'; byte = std::getchar()) {
        if (line.size() < longest_line) {
            line += static_cast<char>(byte);
        }
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

void Plain_pc::end_process(int status) {
    finish_output();
    hint_.write_if_missing();
    std::exit(status);
}

}  // namespace fenmoor
