// data/outline.md: the table of the work's shape that the pages must follow. Its node rows
// give each node's number, its count of doors and, for some, a fixed page name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics.hpp"

namespace fenmoor::storyc {

struct Outline_row {
    int line = 0;  // in the outline, from 1
    int node = 0;
    int doors = 0;
    std::string fixed_name;  // "" where the author chooses the page's name
};

// The node rows of the outline: table rows whose first cell starts with a digit. A node that is
// not a number from 0 to `last_node`, or a door count that is not one from 0 to `most_doors`, is
// refused with its file, line and column. Nothing when the file cannot be read.
std::optional<std::vector<Outline_row>> read_outline(const std::filesystem::path& path,
                                                     int last_node, int most_doors,
                                                     Diagnostics& diagnostics);

}  // namespace fenmoor::storyc
