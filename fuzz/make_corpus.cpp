// Writes the seed corpora of the fuzz targets from the real work: every page's stream for the
// page decoder, every built-in screen for the screen image writer, and for the whole reader a
// walk to every page and runs through each overlay, the quit and its saves, with good and bad
// files, each display and each fault.
//
// Usage: make_fuzz_corpus FOLDER   (writes FOLDER/page, FOLDER/screen_image, FOLDER/reader)
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "reader_input.hpp"
#include "screen/built_in_screens.hpp"
#include "state/story_tables.hpp"

namespace {

using namespace fenmoor;
using fuzz::Reader_input;

const std::string esc = "\x1B";
const std::string enter = "\r";
const std::string down = std::string("\0\x50", 2);
const std::string up = std::string("\0\x48", 2);
const std::string right = std::string("\0\x4D", 2);
const std::string page_up = std::string("\0\x49", 2);
const std::string page_down = std::string("\0\x51", 2);
const std::string home = std::string("\0\x47", 2);
const std::string f1 = std::string("\0\x3B", 2);

std::string story_file() {
    std::ifstream in(FENMOOR_STORY_FILE, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
        std::exit(1);
    }
}

std::string two_bytes(unsigned value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
}

std::string numbered(const char* stem, int n) {
    char name[64];
    std::snprintf(name, sizeof name, "%s_%03d", stem, n);
    return name;
}

// The keys from the start page to node `n`: for each page on the way, Down to its door, Enter.
std::string path_to(int n) {
    std::vector<int> chain;
    for (int at = n; at != 0; at = node_table[at].parent) {
        chain.push_back(at);
    }
    std::string keys;
    int from = 0;
    for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
        const Node& node = node_table[from];
        for (int door = 0; door < node.door_count; ++door) {
            keys += down;
            if (node.doors[door].target == *step) {
                break;
            }
        }
        keys += enter;
        from = *step;
    }
    return keys;
}

void page_corpus(const std::filesystem::path& folder, const std::string& story) {
    for (int n = 0; n < node_total; ++n) {
        const std::size_t begin = node_table[n].text_offset;
        const std::size_t end = n + 1 < node_total ? node_table[n + 1].text_offset : story.size();
        // The page's stream alone, at offset 0, in a colour of its own.
        const auto attr = static_cast<char>(n % 3 == 0 ? 0x07 : n % 3 == 1 ? 0x1E : 0x8F);
        write(folder / numbered("page", n),
              two_bytes(0) + attr + '\0' + story.substr(begin, end - begin));
    }
    // Two pages one after the other, the second asked for by its offset.
    const std::size_t second = node_table[1].text_offset;
    write(folder / "second_of_two", two_bytes(static_cast<unsigned>(second)) + "\x07\x01" +
                                        story.substr(0, node_table[2].text_offset));
}

void screen_corpus(const std::filesystem::path& folder) {
    const char* const screens[] = {title_screen,    help_screen_1, help_screen_2, help_screen_3,
                                   bookmark_screen, map_screen_1,  map_screen_2,  map_screen_3};
    int k = 0;
    for (const char* screen : screens) {
        write(folder / numbered("colour", k), two_bytes(0) + "\x07" + '\0' + screen);
        write(folder / numbered("monochrome", k), two_bytes(0) + "\x07\x01" + screen);
        ++k;
    }
    write(folder / "escapes_at_the_end", two_bytes(1990) + "\x1E\x02" + "ab^^c^\x4F" + "d^");
}

void reader_corpus(const std::filesystem::path& folder) {
    auto seed = [&](const std::string& name, const Reader_input& input) {
        write(folder / name, fuzz::encode(input));
    };
    auto with_keys = [](const std::string& keys) {
        Reader_input input;
        input.keys = keys;
        return input;
    };

    for (int n = 0; n < node_total; ++n) {
        seed(numbered("walk_to", n), with_keys(enter + path_to(n) + down + page_up + home));
    }
    const std::string deep = path_to(node_total - 1);
    seed("title_help", with_keys(esc + page_down + page_down + esc + enter));
    seed("help_and_maps", with_keys(enter + f1 + page_down + esc + "m" + enter + enter + esc +
                                    deep + "M" + enter + esc + " " + " " + down + down));
    seed("bookmarks", with_keys(enter + "bS" + esc + deep + "bS" + esc + "bJ" + down + enter +
                                "bEn" + down + enter + esc + "bEy" + esc));
    // Presses of the pointer (0xFF, then the row and column bytes): the title, the start page's
    // ground twice, its first door, the ground of the page behind it and a press in the help.
    const std::string press = "\xFF";
    seed("pointer", with_keys(press + "\x0C\x28" + press + "\x05\x0A" + press + "\x05\x0A" + press +
                              "\x04\x31" + press + "\x14\x03" + esc + press + "\x0C\x28" + esc +
                              press + "\x01\x01" + press + "\x1C\x01"));
    seed("colours", with_keys(enter + "cT" + up + right + "B" + "D" + up + "B" + "S" + right + esc +
                              "cX" + up + esc));
    const std::string keeping =
        enter + "by" + "x" + "S" + esc + deep + "bS" + esc + "cD" + up + esc + "qyxyxy";
    seed("quit_saving_both", with_keys(keeping));
    seed("quit_declined", with_keys(enter + "bS" + esc + "cD" + up + esc + "qnnn" + "qyyn" + "qy"));

    Reader_input files = with_keys(keeping);
    files.bookmark_file = std::string("\x05\x11\x28") + std::string(9, '\x6D');
    files.colour_file = "\x1E\x60\x4F";
    seed("earlier_files", files);
    Reader_input erased = files;
    erased.keys = enter + "by" + "Ey" + esc + "qyy";
    seed("earlier_bookmarks_erased", erased);
    Reader_input bad = files;
    bad.bookmark_file = std::string("\xFF\x05\x6D\x6A", 4);
    bad.colour_file = "\x11\x60";
    seed("bad_files", bad);

    int d = 0;
    for (int kind = 1; kind < fuzz::display_kinds; ++kind) {
        Reader_input input = files;
        input.display = static_cast<fuzz::Display>(kind);
        input.snow_check = d % 2 == 0;
        seed(numbered("display", d++), input);
    }
    for (int operation = 0; operation <= static_cast<int>(File_operation::copy); ++operation) {
        for (int file = 0; file < static_cast<int>(std::size(fuzz::fault_files)); ++file) {
            Reader_input input = files;
            input.fault = fuzz::Fault{static_cast<File_operation>(operation), file};
            seed(numbered("fault", operation * 10 + file), input);
        }
    }
    Reader_input no_memory = files;
    no_memory.allocation_fails = true;
    seed("no_memory", no_memory);
    Reader_input other_story = files;
    other_story.story =
        "\xFE\x04\x10"
        "A page that is not the work.\n";
    seed("other_story", other_story);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const std::string story = story_file();
    if (story.empty()) {
        std::fprintf(stderr, "%s: the story file is missing\n", FENMOOR_STORY_FILE);
        return 1;
    }
    for (const char* target : {"page", "screen_image", "reader"}) {
        std::filesystem::create_directories(root / target);
    }
    page_corpus(root / "page", story);
    screen_corpus(root / "screen_image");
    reader_corpus(root / "reader");
    std::printf("seed corpora written under %s\n", root.c_str());
    return 0;
}
