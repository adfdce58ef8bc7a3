// The shape of the work, built into the reader as constant tables: for every page its place in
// the story file, its title, its place on a map, the page above it and its doors.
#pragma once

#include <cstdint>

#include "state/work_shape.hpp"

namespace fenmoor {

struct Door {
    std::int16_t row;     // screen row of the door's word, from 1
    std::int16_t col;     // screen column of its first character, from 1
    std::int16_t target;  // the node it leads to
};

struct Node {
    std::uint16_t text_offset;  // start of the page's stream in the story file
    const char* title;          // the node's own entry of node_titles
    std::int16_t map_row;
    std::int16_t map_col;
    std::int16_t map_number;
    std::int16_t door_count;
    std::int16_t parent;      // 0 for node 0
    std::int16_t first_word;  // index in door_words of door 0's word; 0 without doors
    Door doors[most_doors];   // the first door_count are in use, in reading order
};

extern const Node node_table[node_total];
extern const Node* const nodes[node_total];
extern const char* const node_titles[node_total];
extern const char* const door_words[door_total];

// The story file the tables were built with: its size in bytes and its story_checksum.
extern const std::uint32_t story_file_size;
extern const std::uint32_t story_file_checksum;

}  // namespace fenmoor
