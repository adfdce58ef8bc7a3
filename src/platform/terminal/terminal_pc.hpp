// The old PC shown in a real terminal. The display it reports comes from the terminal (colour or
// monochrome); a terminal that cannot place its cursor is refused before anything is drawn. The
// screen is taken only on the first video operation that touches it, so messages from before
// that are ordinary standard output. While the screen is taken, the changed cells are sent right
// before each key wait, in one write, as code page 437 glyphs in the terminal's colours, the
// picture in the middle of the window; a window too small for it is asked to grow when the screen
// is taken, and while it stays too small shows the size notice instead, and keys pressed then are
// dropped. Unless the user asks not to, the terminal reports presses of the pointer's button
// while the screen is taken; a press on the picture is a press on its cell, one on the margin or
// while the notice shows is dropped. Console output then goes onto the emulated screen as a
// teletype writes it. Ending the process gives the terminal back as it was.
#pragma once

#include <signal.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/emulated_pc.hpp"
#include "platform/terminal/key_translation.hpp"
#include "platform/terminal/screen_writer.hpp"
#include "platform/terminal/story_file_hint.hpp"
#include "platform/terminal/terminal_probe.hpp"

namespace fenmoor {

// Whether the terminal is asked for its pointer's button presses; a reader who selects text with
// the pointer may leave the terminal's pointer alone.
enum class Pointer_use { reported, left_alone };

class Terminal_pc : public Emulated_pc {
  public:
    // Files are looked for in `directory` ("" for the current one). Needs a terminal on standard
    // input and output; one that cannot be used ends the process with exit_display and a
    // message on standard error.
    explicit Terminal_pc(std::string directory = "", Pointer_use pointer = Pointer_use::reported);
    ~Terminal_pc() override;

    // When `story_name` cannot be opened, a hint follows the reader's message at the end.
    void hint_when_missing(const char* story_name) { hint_.watch(story_name); }

    int open_for_reading(const char* name) override;
    void console_write(const char* text) override;
    Key_or_press read_key_or_press() override;
    void display_hint(const Display_hint&) override {}  // cells are all it shows

    void bios_set_video_mode(std::uint8_t mode) override;
    void bios_set_cursor(std::uint8_t page, std::uint8_t row, std::uint8_t column) override;
    void bios_scroll_up(std::uint8_t lines, std::uint8_t fill_attribute, std::uint8_t top,
                        std::uint8_t left, std::uint8_t bottom, std::uint8_t right) override;
    void write_video(Far_address address, std::uint16_t cell) override;

  protected:
    [[noreturn]] void end_process(int status) override;

  private:
    enum class Screen { untouched, taken, given_back };

    Terminal_pc(Terminal_facts facts, std::string directory, Pointer_use pointer);

    void touch_screen();
    // A window too small for the picture at the start is asked to grow, and is given its old
    // size back at the end if it did.
    void ask_for_room();
    void give_back_screen();
    void look_at_window();
    void present();
    void wait_for_input(const sigset_t& waiting_mask);
    [[noreturn]] void end_of_input();

    Terminal_facts facts_;
    Screen_writer writer_;
    Key_translation keys_;
    Screen screen_ = Screen::untouched;
    int window_columns_ = 0;
    int window_rows_ = 0;
    bool redraw_whole_ = true;
    bool notice_shown_ = false;
    bool suspended_ = false;  // the terminal given back for a stop not yet made
    std::optional<std::uint8_t> pending_key_;
    Story_file_hint hint_;
};

}  // namespace fenmoor
