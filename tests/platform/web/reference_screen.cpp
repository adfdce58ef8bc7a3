// The screen the headless machine shows after a script of keys named as a browser names them,
// and of taps on cells ("tap:ROW,COLUMN", both from 1), for the browser tests to hold the web
// edition's screen against: 2000 cells as four hex digits each, 80 to a line.
//
//   web_reference_screen STORY_FILE KEY|tap:ROW,COLUMN...
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/headless/headless_pc.hpp"
#include "platform/web/web_keys.hpp"
#include "reader/startup.hpp"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: web_reference_screen STORY_FILE KEY...\n", stderr);
        return 2;
    }
    std::ifstream story(argv[1], std::ios::binary);
    if (!story) {
        std::fprintf(stderr, "web_reference_screen: cannot read %s\n", argv[1]);
        return 1;
    }
    fenmoor::Headless_pc pc;
    pc.put_file(fenmoor::story_file_name,
                {std::istreambuf_iterator<char>(story), std::istreambuf_iterator<char>()});
    for (int at = 2; at < argc; ++at) {
        int row = 0;
        int column = 0;
        if (std::sscanf(argv[at], "tap:%d,%d", &row, &column) == 2) {
            pc.press(row, column);
            continue;
        }
        fenmoor::Web_key key = fenmoor::translate_web_key(argv[at], {});
        if (key.count == 0) {
            std::fprintf(stderr, "web_reference_screen: no PC key is named %s\n", argv[at]);
            return 2;
        }
        pc.type(std::string(key.bytes.begin(), key.bytes.begin() + key.count));
    }
    try {
        const char* reader_argv[] = {"fenmoor", nullptr};
        fenmoor::run_reader(pc, 1, reader_argv);
    } catch (const fenmoor::Keys_exhausted&) {
        // The reader waits for the next key, as the page does after the script.
    } catch (const fenmoor::Program_exit&) {
    }
    auto cells = pc.shown_cells();
    for (std::size_t index = 0; index < cells.size(); ++index) {
        bool row_ends = (index + 1) % fenmoor::screen_columns == 0;
        std::printf("%04x%c", cells[index], row_ends ? '\n' : ' ');
    }
}
