// The C++ sources generated from the work: the story tables and the built-in screen images.
#pragma once

#include <string>

#include "work.hpp"

namespace fenmoor::storyc {

// A C++ string literal holding exactly these bytes.
std::string cpp_string(const std::string& bytes);

// Defines node_table, nodes, node_titles, door_words and the story file's size and checksum
// (state/story_tables.hpp).
std::string story_tables_source(const Built_work& work);

// Defines the eight images of screen/built_in_screens.hpp.
std::string screens_source(const Built_work& work);

}  // namespace fenmoor::storyc
