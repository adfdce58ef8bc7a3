// A terminal string with one or two numbers in it (the cursor to a row and column, the cursor
// some columns on), made without the terminal description's formatter where it can be: most
// terminals' strings are fixed text around decimal numbers, so a few strings formatted once
// show where the numbers stand, and each string after that is put together directly. A string
// of any other form (numbers as bytes, padded widths, conditions) is left to the formatter.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fenmoor {

class Parameter_string {
  public:
    using Formatter = std::function<std::string(int first, int second)>;

    Parameter_string() = default;
    explicit Parameter_string(Formatter format);

    // "" when there is no such string.
    std::string operator()(int first, int second = 0) const;
    void append_to(std::string& text, int first, int second = 0) const;
    // The size of the string, without making it where its form is learned.
    std::size_t length(int first, int second = 0) const;
    explicit operator bool() const { return static_cast<bool>(format_); }
    // Whether strings are put together without the formatter.
    bool learned() const { return !pieces_.empty(); }

  private:
    struct Piece {
        std::string text;    // fixed text, where `parameter` is -1
        int parameter = -1;  // 0 or 1: that number, plus `offset`, in decimal
        int offset = 0;
    };
    bool learn();
    void append_made(std::string& text, int first, int second) const;

    Formatter format_;
    std::vector<Piece> pieces_;
};

}  // namespace fenmoor
