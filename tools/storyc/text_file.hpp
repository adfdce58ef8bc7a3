// Reading the work's UTF-8 source files line by line, as Unicode characters.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics.hpp"

namespace fenmoor::storyc {

struct Source_line {
    int number = 0;           // from 1
    std::u32string text;      // without the line end; a '\r' before it is dropped
    int bad_utf8_column = 0;  // from 1: the first character that is not UTF-8, or 0
};

// The lines of a file, or nothing when it cannot be read. A last line without a line end counts;
// the empty text after a final line end does not.
std::optional<std::vector<Source_line>> read_lines(const std::filesystem::path& path);

// The lines of one of the work's source files, every one of them UTF-8: nothing when the file
// cannot be read ("cannot read the KIND file") or a line is not UTF-8, the fault reported under
// `shown_path`.
std::optional<std::vector<Source_line>> read_source_lines(const std::filesystem::path& path,
                                                          const std::string& shown_path,
                                                          const std::string& kind,
                                                          Diagnostics& diagnostics);

// UTF-8 for messages.
std::string to_utf8(const std::u32string& text);
std::string to_utf8(char32_t character);

// "U+2014" and, when it can be printed, the character itself.
std::string describe_character(char32_t character);

}  // namespace fenmoor::storyc
