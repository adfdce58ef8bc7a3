// screen_svg: runs the reader on the headless machine with the story file and the keys given,
// and draws the screen it comes to as an SVG picture, the way the README's pictures are made.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/headless/headless_pc.hpp"
#include "platform/web/web_keys.hpp"
#include "reader/startup.hpp"
#include "screen_svg.hpp"

namespace {

using namespace fenmoor;

const char* const usage =
    "usage: screen_svg STORY_FILE PICTURE.svg TITLE [KEY...]\n"
    "  starts the reader with STORY_FILE, presses the keys, and draws the screen it shows then\n"
    "  KEY is named as a browser names it: a character, or Enter, Escape, Backspace, ArrowDown,\n"
    "  PageUp, Home, F1 and the like\n";

bool read_whole(const char* path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<bool>(in) || in.eof();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs(usage, stderr);
        return 2;
    }
    std::string story;
    if (!read_whole(argv[1], story) || story.empty()) {
        std::fprintf(stderr, "screen_svg: cannot read the story file %s\n", argv[1]);
        return 1;
    }
    Headless_pc pc;
    pc.put_file(story_file_name, story);
    for (int at = 4; at < argc; ++at) {
        const Web_key key = translate_web_key(argv[at], {});
        if (key.count == 0) {
            std::fprintf(stderr, "screen_svg: no key is called %s\n%s", argv[at], usage);
            return 2;
        }
        pc.type(std::string(key.bytes.begin(), key.bytes.begin() + key.count));
    }
    try {
        const char* reader_argv[] = {"fenmoor"};
        run_reader(pc, 1, reader_argv);
    } catch (const Keys_exhausted&) {
        // The reader waits for the next key: the screen is the one to draw.
    } catch (const Program_exit& exit) {
        std::fprintf(stderr,
                     "screen_svg: the reader ended (status %d) before the keys ran out:\n%s",
                     exit.status, pc.console_text().c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << screen_svg::screen_svg(pc.shown_cells(), argv[3]);
    out.close();
    if (!out) {
        std::fprintf(stderr, "screen_svg: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
