/*
 * Finds where two numbers stand in a formatter's output, and from then on joins fixed pieces and
 * decimal numbers itself. The constructor runs learn() once. If the form cannot be reproduced
 * exactly, pieces_ stays empty and each call goes to the formatter. length() counts what
 * append_made() would write, so a change to one needs the same change in the other.
 */
#include "platform/terminal/parameter_string.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace fenmoor {
namespace {

// Numbers whose decimal forms, and those of their neighbours, cannot be taken for each other.
constexpr int first_sample = 37;
constexpr int second_sample = 61;
// What a learned form must make exactly as the formatter does: both ends of one and of several
// digits, equal numbers, and beyond any window's size.
constexpr std::array<std::pair<int, int>, 10> checks{{
    {0, 0},
    {1, 0},
    {0, 1},
    {9, 99},
    {99, 9},
    {100, 5},
    {5, 100},
    {24, 79},
    {61, 37},
    {998, 0},
}};

}  // namespace

Parameter_string::Parameter_string(Formatter format) : format_(std::move(format)) {
    // A failed learn() can leave pieces behind, and learned() looks only at whether there are any.
    if (format_ && !learn()) {
        pieces_.clear();
    }
}

std::string Parameter_string::operator()(int first, int second) const {
    if (!format_) {
        return "";
    }
    std::string text;
    append_to(text, first, second);
    return text;
}

void Parameter_string::append_to(std::string& text, int first, int second) const {
    if (!format_) {
        return;
    }
    if (learned()) {
        append_made(text, first, second);
    } else {
        text += format_(first, second);
    }
}

std::size_t Parameter_string::length(int first, int second) const {
    if (!learned()) {
        return (*this)(first, second).size();
    }
    std::size_t size = 0;
    for (const Piece& piece : pieces_) {
        if (piece.parameter < 0) {
            size += piece.text.size();
            continue;
        }
        int number = (piece.parameter == 0 ? first : second) + piece.offset;
        // One for a minus sign, then one for each digit: 998 passes through 99 and 9 and counts
        // three.
        size += number < 0 ? 1u : 0u;
        for (number = number < 0 ? -number : number, ++size; number >= 10; number /= 10) {
            ++size;
        }
    }
    return size;
}

// Splits a sample into pieces: "\x1b[38;62H" for 37 and 61 becomes the text "\x1b[", the first
// number plus 1, ";", the second plus 1, and "H".
bool Parameter_string::learn() {
    std::string sample = format_(first_sample, second_sample);
    for (std::size_t at = 0; at < sample.size();) {
        std::size_t end = at;
        while (end < sample.size() && std::isdigit(static_cast<unsigned char>(sample[end]))) {
            ++end;
        }
        if (end == at) {
            if (pieces_.empty() || pieces_.back().parameter >= 0) {
                pieces_.push_back(Piece{});
            }
            pieces_.back().text += sample[at++];
            continue;
        }
        std::string digits = sample.substr(at, end - at);
        // A leading zero may be padding, so such digits stay text; the limit of four digits keeps
        // stoi from overflowing.
        int value = digits.size() <= 4 && digits[0] != '0' ? std::stoi(digits) : -1;
        if (value - first_sample == 0 || value - first_sample == 1) {
            pieces_.push_back(Piece{"", 0, value - first_sample});
        } else if (value - second_sample == 0 || value - second_sample == 1) {
            pieces_.push_back(Piece{"", 1, value - second_sample});
        } else {
            if (pieces_.empty() || pieces_.back().parameter >= 0) {
                pieces_.push_back(Piece{});
            }
            pieces_.back().text += digits;
        }
        at = end;
    }
    if (pieces_.empty()) {
        return false;
    }
    // One sample cannot show padding or conditions, so the pieces must reproduce other pairs too.
    // length() already counts from the pieces here, because learned() is true once there is one.
    for (auto [first, second] : checks) {
        std::string made;
        append_made(made, first, second);
        if (made != format_(first, second) || length(first, second) != made.size()) {
            return false;
        }
    }
    return true;
}

void Parameter_string::append_made(std::string& text, int first, int second) const {
    for (const Piece& piece : pieces_) {
        if (piece.parameter < 0) {
            text += piece.text;
            continue;
        }
        // Room for the sign and ten digits of a 32-bit number, so the conversion cannot run out of
        // space.
        std::array<char, 12> digits{};
        auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(),
                                          (piece.parameter == 0 ? first : second) + piece.offset);
        text.append(digits.data(), end);
    }
}

}  // namespace fenmoor
