// The old PC for plain reading: the files of the current folder and far memory as the terminal
// front end has them, but no screen. Console output and the reader's lines go to standard output
// as text in the locale's character set (UTF-8, or ASCII look-alikes where the locale cannot show
// the PC's characters), and lines are read from standard input, so either may be a pipe or a
// file. A prompt is shown only where a person types: when standard input is a terminal. Output
// that cannot be written ends the program with status 1 and says why on standard error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/emulated_pc.hpp"
#include "platform/terminal/story_file_hint.hpp"
#include "seam/line_console.hpp"

namespace fenmoor {

class Plain_pc : public Emulated_pc, public Line_console {
  public:
    // `unicode`: whether standard output shows UTF-8; `prompts`: whether a person types.
    Plain_pc(bool unicode, bool prompts);

    // Looks at the locale and at standard input.
    static Plain_pc for_this_process();

    // When `story_name` cannot be opened, a hint follows the reader's message at the end.
    void hint_when_missing(const char* story_name) { hint_.watch(story_name); }

    int open_for_reading(const char* name) override;
    void console_write(const char* text) override;
    // A key, as the file error reports ask for one: where a person types, one line of standard
    // input (Enter), whose first byte it gives; the end of the input ends the program. Where
    // nobody types, the report's line is ended and Enter given at once, so that no command of
    // the input is taken for a key.
    Key_or_press read_key_or_press() override;
    void display_hint(const Display_hint&) override {}  // its lines say it already

    void write_line(std::string_view line) override;
    std::optional<std::string> read_line(std::string_view prompt) override;

    // The text standard output gets for code page 437 `bytes`.
    std::string shown(std::string_view bytes) const;

    // Writes out what is still buffered. Any write to standard output that fails, here or
    // before, ends the program with a message on standard error and exit_unwritable_output.
    void finish_output();

  protected:
    [[noreturn]] void end_process(int status) override;

  private:
    void put(std::string_view text);
    [[noreturn]] void fail_output();

    bool unicode_;
    bool prompts_;
    Story_file_hint hint_;
};

}  // namespace fenmoor
