// A small program that drives the terminal front end directly, for trying it by hand and for the
// tmux checks: it sets the display up as the reader does, draws all 256 glyphs and all 256
// attributes, and shows the bytes of every key that arrives, and the cell of every press of the
// pointer (and appends them to the file that TERMINAL_CHECK_KEY_LOG names, one a line). q ends it,
// except while keys are logged (every key is then only a key); t writes a console line. With
// --key-table it prints the table of key encodings instead, one a line: name, the bytes in
// hexadecimal, and the keys they give separated by "|".
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "key_encodings.hpp"
#include "platform/terminal/terminal_pc.hpp"
#include "screen/display_setup.hpp"
#include "screen/video.hpp"
#include "state/reader.hpp"

namespace {

using fenmoor::Reader;

std::string hex(std::uint8_t byte) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

void put(Reader& reader, int row, int column, std::uint8_t attribute, const std::string& text) {
    fenmoor::put_text(reader, fenmoor::cell_address(reader.video_base, row, column), attribute,
                      text.c_str());
}

void draw_tables(Reader& reader) {
    put(reader, 1, 2, 0x0F, "Glyphs 00-FF");
    put(reader, 1, 40, 0x0F, "Attributes 00-FF");
    for (int high = 0; high < 16; ++high) {
        put(reader, 2 + high, 1, 0x07, hex(static_cast<std::uint8_t>(high * 16)).substr(0, 1));
        for (int low = 0; low < 16; ++low) {
            auto value = static_cast<std::uint16_t>(high * 16 + low);
            reader.pc.write_video(fenmoor::cell_address(reader.video_base, 2 + high, 3 + low * 2),
                                  static_cast<std::uint16_t>(0x0700 | value));
            reader.pc.write_video(fenmoor::cell_address(reader.video_base, 2 + high, 40 + low * 2),
                                  static_cast<std::uint16_t>(value << 8 | 'X'));
        }
    }
    put(reader, 25, 1, 0x70, " q ends, t writes a console line ");
}

void print_key_table() {
    for (const fenmoor::Key_encoding& row : fenmoor::key_encodings()) {
        std::string bytes;
        for (char byte : row.bytes) {
            bytes += (bytes.empty() ? "" : " ") + hex(static_cast<std::uint8_t>(byte));
        }
        std::string keys;
        for (const fenmoor::Terminal_key& key : row.keys) {
            keys += (keys.empty() ? "" : "|") + fenmoor::shown_key(key);
        }
        std::printf("%s\t%s\t%s\n", row.name.c_str(), bytes.c_str(), keys.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--key-table") == 0) {
        print_key_table();
        return 0;
    }
    const char* log_name = std::getenv("TERMINAL_CHECK_KEY_LOG");
    std::FILE* key_log = log_name != nullptr ? std::fopen(log_name, "a") : nullptr;
    std::fputs("Before the screen: ordinary output.\n", stdout);
    fenmoor::Terminal_pc pc;
    Reader reader(pc);
    reader.snow_check = argc > 1 ? 1 : 0;  // any argument: wait for the retrace as asked
    reader.startup_mode = fenmoor::setup_display(reader);
    fenmoor::hide_cursor(reader);
    fenmoor::clear_screen(reader);
    draw_tables(reader);

    std::string log;
    for (int count = 1;; ++count) {
        fenmoor::Key_or_press next = pc.read_key_or_press();
        std::uint8_t key = next.key;
        std::string bytes = hex(key);
        if (next.is_press) {
            bytes =
                "press " + std::to_string(next.press.row) + "," + std::to_string(next.press.column);
        } else if (key == 0x00 || key == 0xE0) {
            bytes += " " + hex(pc.read_key());
        }
        if (key_log != nullptr) {
            std::fprintf(key_log, "%s\n", bytes.c_str());
            std::fflush(key_log);
        }
        if (!next.is_press && key == 'q' && key_log == nullptr) {
            if (reader.startup_mode != 0) {
                fenmoor::set_video_mode(reader, reader.startup_mode);
            } else {
                fenmoor::clear_screen(reader);
            }
            pc.exit_program(0);
        }
        if (!next.is_press && key == 't') {
            pc.console_write("A console line.\n");
        }
        log = (bytes + " | " + log).substr(0, 70);
        put(reader, 20, 1, 0x07, std::string(80, ' '));
        put(reader, 20, 1, 0x07, "Key " + std::to_string(count) + ": " + bytes);
        put(reader, 21, 1, 0x07, std::string(80, ' '));
        put(reader, 21, 1, 0x07, "Log: " + log);
    }
}
