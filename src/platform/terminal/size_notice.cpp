#include "platform/terminal/size_notice.hpp"

#include <algorithm>

#include "seam/far_address.hpp"

namespace fenmoor {

std::vector<std::string> size_notice(int columns, int rows) {
    std::string needed = std::to_string(screen_columns) + "x" + std::to_string(screen_rows);
    std::string now = std::to_string(columns) + "x" + std::to_string(rows);
    std::vector<std::string> lines = wrapped(
        "Fenmoor needs a window of at least " + needed + "; this one is " + now + ".", columns);
    lines.emplace_back();
    for (std::string& line :
         wrapped("Make it larger to read on, or press Ctrl-C to leave.", columns)) {
        lines.push_back(std::move(line));
    }
    lines.emplace_back();
    for (std::string& line :
         wrapped("fenmoor --plain reads the work line by line in any window.", columns)) {
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> wrapped(const std::string& text, int width) {
    auto room = static_cast<std::size_t>(std::max(1, width));
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = std::min(text.find(' ', at), text.size());
        std::string word = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.size() + 1 + word.size() > room) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace fenmoor
