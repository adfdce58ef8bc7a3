// The whole work, built from data/: the tree of pages numbered as the reader numbers them, the
// story file with every page encoded, the tables compiled into the reader and the built-in screens.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics.hpp"
#include "page/page_decoder.hpp"

namespace fenmoor::storyc {

struct Built_door {
    int row = 0;
    int col = 0;
    int target = 0;
    std::string word;  // CP437 bytes
};

struct Built_node {
    std::string name;  // the page file's name without .txt
    std::string path;
    std::string title;
    int parent = 0;
    int depth = 0;
    int first_word = 0;
    std::vector<Built_door> doors;  // in reading order
    int map_number = -1;            // -1 while no map shows it
    int map_row = 0;
    int map_col = 0;
    std::uint32_t text_offset = 0;
    std::uint32_t stream_length = 0;
    Page_text text{};
};

struct Built_screen {
    std::string symbol;  // its name in the reader: title_screen, map_screen_1, ...
    std::string source;  // its file under data/
    std::string path;
    std::string image;  // in the escape format, without the NUL; empty when it was not drawn
};

struct Built_work {
    std::vector<Built_node> nodes;
    std::vector<std::uint8_t> story;
    std::vector<Built_screen> screens;  // the eight images, in the order of built_in_screens.hpp
};

struct Build_options {
    // The figures that this work's shape must show (node counts, particular nodes, the maps'
    // sizes, stream lengths...). Off for small test works.
    bool check_shape = true;
    // Read the screens and maps. When off, or when a file is missing and missing screens are
    // allowed, that image is built blank and the maps' places are left open.
    bool read_screens = true;
    bool allow_missing_screens = false;
};

// Reads, checks and builds the work in `data_dir`. Gives nothing when anything was refused; the
// reasons are in `diagnostics`.
std::optional<Built_work> build_work(const std::filesystem::path& data_dir,
                                     const Build_options& options, Diagnostics& diagnostics);

// Reads and numbers the pages only (for printing the tree).
std::optional<std::vector<Built_node>> read_tree(const std::filesystem::path& data_dir,
                                                 Diagnostics& diagnostics);

// The screen images of the reader, by the source file names in data/.
struct Screen_file {
    const char* source;  // relative to data/
    const char* symbol;
};
inline constexpr std::array<Screen_file, 8> screen_files = {{
    {"screens/title.txt", "title_screen"},
    {"screens/help1.txt", "help_screen_1"},
    {"screens/help2.txt", "help_screen_2"},
    {"screens/help3.txt", "help_screen_3"},
    {"screens/bookmarks.txt", "bookmark_screen"},
    {"maps/map1.txt", "map_screen_1"},
    {"maps/map2.txt", "map_screen_2"},
    {"maps/map3.txt", "map_screen_3"},
}};
inline constexpr int first_map_screen = 5;

}  // namespace fenmoor::storyc
