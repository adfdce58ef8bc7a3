// One input of the whole-reader fuzz target, and the bytes it is written as: the display, the
// three files the reader finds in its folder, one injected fault, and the keys. The seed tool
// writes inputs in this form and the fuzz target reads any bytes as one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/headless/headless_pc.hpp"

namespace fenmoor::fuzz {

// Every display the machine knows, as equipment bits and the mode in force at start.
enum class Display : std::uint8_t {
    colour,
    monochrome,
    forty_columns,
    colour_in_forty_column_mode,
    colour_in_black_and_white_mode,  // mode 2 on a colour adapter
    monochrome_bits_in_mode_2,       // a colour adapter that the equipment word calls monochrome
    monochrome_bits_in_mode_3,
    no_display_bits,  // the equipment word names no display at all
};
inline constexpr int display_kinds = 8;

// The files a fault can be injected on, in the order of the fault's file byte.
inline constexpr const char* fault_files[] = {"marshlnd.htx", "reed.cfg", "bookmark.dat"};

struct Fault {
    File_operation operation = File_operation::exists;
    int file = 0;  // index in fault_files
};

struct Reader_input {
    Display display = Display::colour;
    bool snow_check = false;
    bool allocation_fails = false;
    std::optional<std::string> story;  // nullopt: the story file the build made
    std::optional<std::string> colour_file;
    std::optional<std::string> bookmark_file;
    std::optional<Fault> fault;
    std::string keys;
};

// Bytes: flags (the display in bits 0, 1 and 7), fault operation (0 none, else 1 + File_operation),
// fault file, then the story, colour and bookmark files that the flags say are there, each as a
// two-byte little-endian length and its bytes; everything after them is keys. Any bytes decode:
// lengths are cut to what is left, values are taken modulo their range.
std::string encode(const Reader_input& input);
Reader_input decode(std::span<const std::uint8_t> bytes);

}  // namespace fenmoor::fuzz
