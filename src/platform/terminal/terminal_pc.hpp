// The old PC shown in a real terminal. The display it reports comes from the terminal (colour,
// monochrome, or 40 columns when the terminal is narrower than 80); its screen is taken only on
// the first video operation that touches it, so messages from before that are ordinary standard
// output. While the screen is taken, the changed cells are sent right before each key wait, as
// code page 437 glyphs in the terminal's colours; console output then goes onto the emulated
// screen as a teletype writes it. Ending the process gives the terminal back as it was.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/emulated_pc.hpp"
#include "platform/terminal/cell_style.hpp"
#include "platform/terminal/terminal_probe.hpp"

namespace fenmoor {

class Terminal_pc : public Emulated_pc {
  public:
    // Files are looked for in `directory` ("" for the current one). Needs a terminal on standard
    // input and output.
    explicit Terminal_pc(std::string directory = "");
    ~Terminal_pc() override;

    void console_write(const char* text) override;
    std::uint8_t read_key() override;

    void bios_set_video_mode(std::uint8_t mode) override;
    void bios_set_cursor(std::uint8_t page, std::uint8_t row, std::uint8_t column) override;
    void bios_scroll_up(std::uint8_t lines, std::uint8_t fill_attribute, std::uint8_t top,
                        std::uint8_t left, std::uint8_t bottom, std::uint8_t right) override;
    void write_video(Far_address address, std::uint16_t cell) override;

  protected:
    [[noreturn]] void end_process(int status) override;

  private:
    enum class Screen { untouched, plain, taken, given_back };

    Terminal_pc(Terminal_facts facts, std::string directory);

    void touch_screen();
    void take_screen();
    void give_back_screen();
    void present();
    void draw_cell(int index, std::uint16_t cell);
    void draw_size_notice();
    bool window_large_enough() const;
    short colour_pair(int foreground, int background);
    [[noreturn]] void end_of_input();

    Terminal_facts facts_;
    Cell_palette palette_;
    Screen screen_ = Screen::untouched;
    // What the terminal shows of each cell; unknown_cell where it must be drawn again.
    static constexpr std::uint32_t unknown_cell = 0xFFFFFFFF;
    std::array<std::uint32_t, screen_cells> sent_{};
    bool notice_shown_ = false;
    bool redraw_whole_ = true;
    std::optional<std::uint8_t> pending_key_;
    std::array<short, 16 * 8>
        pairs_{};  // colour pair of each foreground and background, 0 none yet
    short next_pair_ = 1;
};

}  // namespace fenmoor
