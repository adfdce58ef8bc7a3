#include "number.hpp"

#include <charconv>

namespace fenmoor::storyc {

std::optional<int> parse_number(std::string_view text, int largest) {
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;  // from_chars would take a leading minus sign
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > largest) {
        return std::nullopt;
    }
    return value;
}

}  // namespace fenmoor::storyc
