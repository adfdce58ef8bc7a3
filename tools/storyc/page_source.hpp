// One page file of data/pages/: its header (title and door lines) and its body, the page as it
// stands on the 80 by 25 screen with each door's word in braces.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics.hpp"
#include "page/page_decoder.hpp"

namespace fenmoor::storyc {

// A "door: word = name" line.
struct Door_line {
    std::string word;  // CP437 bytes
    std::string target;
    int line = 0;
    int word_column = 0;
    int target_column = 0;
};

// A door's word in the body, in braces.
struct Door_place {
    std::string word;  // CP437 bytes
    int row = 0;       // page row and column of the word's first character, from 1
    int col = 0;
    int line = 0;  // file line and column of the opening brace
    int column = 0;
    std::string target;  // from its door line
};

struct Page_source {
    std::string name;  // the file name without .txt
    std::string path;  // as messages name it
    std::string title;
    int title_line = 0;
    std::vector<Door_line> door_lines;
    std::vector<Door_place> doors;  // in reading order
    Page_text text{};               // the page's 2000 characters (CP437) and a NUL
    int body_line = 0;              // the file line of page row 1
};

// Reads and checks one page file. Reports each fault it finds; gives nothing when there was any.
std::optional<Page_source> read_page(const std::filesystem::path& path,
                                     const std::string& shown_path, Diagnostics& diagnostics);

// The rules for a title and a door word, as read_page applies them. Each gives the 0-based index
// of the offending character (or the length when the length is wrong) and a message, or nothing
// when the text is good.
struct Text_fault {
    int index = 0;
    std::string message;
};
std::optional<Text_fault> title_fault(const std::string& title);
std::optional<Text_fault> door_word_fault(const std::string& word);

}  // namespace fenmoor::storyc
