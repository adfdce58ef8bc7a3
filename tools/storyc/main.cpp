// storyc: the story compiler. Turns the work's sources in data/ into the story file and the
// reader's generated tables, and shows an author a page or the tree.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "generate.hpp"
#include "number.hpp"
#include "page/page_decoder.hpp"
#include "platform/cp437.hpp"
#include "text_file.hpp"
#include "work.hpp"

namespace {

using namespace fenmoor;
using namespace fenmoor::storyc;

const char* const usage =
    "usage:\n"
    "  storyc build --data DIR --story FILE --tables FILE.cpp --screens FILE.cpp\n"
    "               [--allow-missing-screens] [--no-shape]\n"
    "      check the whole work and write the story file and the generated tables and screens\n"
    "  storyc show [--data DIR] STORYFILE NODE\n"
    "      print page NODE of a story file as the reader shows it, titled from DIR if given\n"
    "  storyc tree --data DIR\n"
    "      print the tree of pages with their numbers and titles\n"
    "DIR is the work's data folder (data/ of the source tree).\n";

struct Arguments {
    std::string command;
    std::optional<std::filesystem::path> data;
    std::string story, tables, screens;
    bool allow_missing_screens = false;
    bool check_shape = true;
    std::vector<std::string> rest;
};

bool parse(int argc, char** argv, Arguments& arguments) {
    if (argc < 2) {
        return false;
    }
    arguments.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (arg == "--data") {
            std::string dir;
            if (!value(dir)) {
                return false;
            }
            arguments.data = dir;
        } else if (arg == "--story") {
            if (!value(arguments.story)) {
                return false;
            }
        } else if (arg == "--tables") {
            if (!value(arguments.tables)) {
                return false;
            }
        } else if (arg == "--screens") {
            if (!value(arguments.screens)) {
                return false;
            }
        } else if (arg == "--allow-missing-screens") {
            arguments.allow_missing_screens = true;
        } else if (arg == "--no-shape") {
            arguments.check_shape = false;
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            arguments.rest.push_back(arg);
        }
    }
    return true;
}

void print_diagnostics(const Diagnostics& diagnostics) {
    for (const Diagnostic& diagnostic : diagnostics.list()) {
        std::cerr << to_string(diagnostic) << '\n';
    }
}

bool write_file(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::cerr << path << ": cannot write the file\n";
        return false;
    }
    return true;
}

// The page's text as a plain file would hold it: each row without its trailing blanks, and a line
// end.
std::size_t plain_size(const Page_text& page) {
    std::size_t size = 0;
    for (int row = 0; row < screen_rows; ++row) {
        int length = screen_columns;
        while (length > 0 &&
               page[static_cast<std::size_t>(row * screen_columns + length - 1)] == ' ') {
            --length;
        }
        size += static_cast<std::size_t>(length) + 1;
    }
    return size;
}

int build(const Arguments& arguments) {
    if (!arguments.data || arguments.story.empty() || arguments.tables.empty() ||
        arguments.screens.empty()) {
        std::cerr << usage;
        return 2;
    }
    // No stale output is left behind when the work is refused.
    std::error_code ignored;
    for (const std::string* path : {&arguments.story, &arguments.tables, &arguments.screens}) {
        std::filesystem::remove(*path, ignored);
    }
    Build_options options;
    options.check_shape = arguments.check_shape;
    options.allow_missing_screens = arguments.allow_missing_screens;
    Diagnostics diagnostics;
    auto work = build_work(*arguments.data, options, diagnostics);
    print_diagnostics(diagnostics);
    if (!work) {
        std::cerr << "storyc: the work was refused (" << diagnostics.list().size() << " fault"
                  << (diagnostics.list().size() == 1 ? "" : "s") << ")\n";
        return 1;
    }
    const std::string story(work->story.begin(), work->story.end());
    if (!write_file(arguments.story, story) ||
        !write_file(arguments.tables, story_tables_source(*work)) ||
        !write_file(arguments.screens, screens_source(*work))) {
        return 1;
    }
    std::size_t plain = 0;
    std::size_t doors = 0;
    const Built_node* longest = &work->nodes.front();
    const Built_node* shortest = &work->nodes.front();
    for (const Built_node& node : work->nodes) {
        plain += plain_size(node.text);
        doors += node.doors.size();
        longest = node.stream_length > longest->stream_length ? &node : longest;
        shortest = node.stream_length < shortest->stream_length ? &node : shortest;
    }
    const std::size_t screens_bytes = work->nodes.size() * static_cast<std::size_t>(screen_cells);
    std::printf("storyc: %zu pages, %zu doors -> %s\n", work->nodes.size(), doors,
                arguments.story.c_str());
    std::printf("  story file: %zu bytes (it must stay under %zu)\n", work->story.size(),
                std::size_t{story_file_limit});
    std::printf(
        "  plain pages: %zu bytes as text lines, %zu as full screens; stored in %zu: %.1f%% of the "
        "text lines (%.2f : 1), %.1f%% of the screens\n",
        plain, screens_bytes, work->story.size(),
        100.0 * static_cast<double>(work->story.size()) / static_cast<double>(plain),
        static_cast<double>(plain) / static_cast<double>(work->story.size()),
        100.0 * static_cast<double>(work->story.size()) / static_cast<double>(screens_bytes));
    std::printf(
        "  longest page stream: %u bytes (node %td, %s); shortest: %u bytes (node %td, %s)\n",
        longest->stream_length, longest - work->nodes.data(), longest->name.c_str(),
        shortest->stream_length, shortest - work->nodes.data(), shortest->name.c_str());
    for (const Built_screen& screen : work->screens) {
        if (screen.image.empty()) {
            std::printf("  warning: %s is not drawn yet; %s is blank\n", screen.path.c_str(),
                        screen.symbol.c_str());
        }
    }
    return 0;
}

int show(const Arguments& arguments) {
    if (arguments.rest.size() != 2) {
        std::cerr << usage;
        return 2;
    }
    std::ifstream file(arguments.rest[0], std::ios::binary);
    if (!file) {
        std::cerr << arguments.rest[0] << ": cannot read the story file\n";
        return 1;
    }
    const std::vector<std::uint8_t> story{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
    const std::optional<int> number =
        parse_number(arguments.rest[1], std::numeric_limits<int>::max());
    if (!number) {
        std::cerr << "storyc: the node is a number from 0\n";
        return 2;
    }
    const int wanted = *number;
    // The pages follow each other in node order, so each one's offset is where the one before
    // ended.
    std::uint32_t offset = 0;
    Page_text page{};
    for (int n = 0;; ++n) {
        const Decoded_page decoded = decode_page(story, offset, page);
        if (n == wanted) {
            break;
        }
        offset += decoded.bytes_used;
        if (!decoded.complete || offset >= story.size()) {
            std::cerr << "storyc: the story file holds only " << n + 1 << " pages\n";
            return 1;
        }
    }
    std::string heading = "node " + std::to_string(wanted) + ", offset " + std::to_string(offset);
    if (arguments.data) {
        Diagnostics diagnostics;
        auto tree = read_tree(*arguments.data, diagnostics);
        if (tree && static_cast<std::size_t>(wanted) < tree->size()) {
            const Built_node& node = (*tree)[static_cast<std::size_t>(wanted)];
            heading += ": " + node.title + " (" + node.path + ")";
        }
    }
    std::printf("%s\n", heading.c_str());
    std::string rule = "+" + std::string(screen_columns, '-') + "+";
    std::printf("%s\n", rule.c_str());
    for (int row = 0; row < screen_rows; ++row) {
        std::string line = "|";
        for (int col = 0; col < screen_columns; ++col) {
            line += to_utf8(
                cp437_to_unicode(page[static_cast<std::size_t>(row * screen_columns + col)]));
        }
        std::printf("%s|\n", line.c_str());
    }
    std::printf("%s\n", rule.c_str());
    return 0;
}

int tree(const Arguments& arguments) {
    if (!arguments.data) {
        std::cerr << usage;
        return 2;
    }
    Diagnostics diagnostics;
    auto nodes = read_tree(*arguments.data, diagnostics);
    print_diagnostics(diagnostics);
    if (!nodes) {
        return 1;
    }
    // Depth first, so that each page stands under the page above it.
    std::vector<int> stack{0};
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        const Built_node& node = (*nodes)[static_cast<std::size_t>(n)];
        std::string word;
        if (n != 0) {
            const Built_node& parent = (*nodes)[static_cast<std::size_t>(node.parent)];
            for (const Built_door& door : parent.doors) {
                if (door.target == n) {
                    for (char c : door.word) {
                        word += to_utf8(cp437_to_unicode(static_cast<std::uint8_t>(c)));
                    }
                }
            }
            word = "{" + word + "} ";
        }
        std::printf("%3d %s%s%s  [%s, %zu door%s]\n", n,
                    std::string(static_cast<std::size_t>(2 * node.depth), ' ').c_str(),
                    word.c_str(), node.title.c_str(), node.name.c_str(), node.doors.size(),
                    node.doors.size() == 1 ? "" : "s");
        for (auto door = node.doors.rbegin(); door != node.doors.rend(); ++door) {
            stack.push_back(door->target);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!parse(argc, argv, arguments)) {
        std::cerr << usage;
        return 2;
    }
    if (arguments.command == "build") {
        return build(arguments);
    }
    if (arguments.command == "show") {
        return show(arguments);
    }
    if (arguments.command == "tree") {
        return tree(arguments);
    }
    std::cerr << usage;
    return 2;
}
