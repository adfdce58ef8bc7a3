// A console of whole lines, for reading the work without the screen: with a screen reader, a
// braille display or a script. The reader writes lines in the PC's code page and reads the user's
// answers a line at a time; the machine shows the characters in its own character set.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fenmoor {

class Line_console {
  public:
    virtual ~Line_console() = default;

    // Writes `line`, code page 437 bytes without a line end, as one line.
    virtual void write_line(std::string_view line) = 0;
    // The next line of input without its line end, after `prompt` where a person is typing;
    // nothing once the input has ended.
    virtual std::optional<std::string> read_line(std::string_view prompt) = 0;
};

}  // namespace fenmoor
