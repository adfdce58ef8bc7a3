// What the terminal shows of the emulated screen, and the fewest bytes that make it show the next
// picture: only the cells whose look changed, the cursor moved the shortest way, attributes
// changed only where they differ and in one sequence where the terminal allows, rows and the
// picture's end cleared where that is shorter, the window cleared first where most of it changes. A
// blank cell looks the same in any foreground, so it is not sent again for a change of foreground
// alone. Pure: the bytes are returned, never written.
//
// The 80 by 25 picture stands in the middle of a larger window, with a black margin (the
// terminal's own background on a monochrome display).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/terminal/cell_style.hpp"
#include "platform/terminal/terminal_strings.hpp"
#include "seam/far_address.hpp"
#include "seam/pointer.hpp"

namespace fenmoor {

class Screen_writer {
  public:
    // `unicode`: glyphs are sent as UTF-8; otherwise as the alternate set or ASCII look-alikes.
    Screen_writer(Terminal_strings strings, Cell_palette palette, bool unicode);

    // The window's size. What the terminal shows is forgotten.
    void set_window(int columns, int rows);
    bool picture_fits() const;
    // A left-button press on the window's cell (both from 1) as a press on the picture's cell;
    // nothing in the margin, or while the picture does not fit.
    std::optional<Pointer_press> press_in_picture(int window_row, int window_column) const;

    // Clears the window, paints the margin and draws `cells` whole.
    std::string redraw(std::span<const std::uint16_t, screen_cells> cells);
    // Draws what changed since the last picture sent.
    std::string update(std::span<const std::uint16_t, screen_cells> cells);
    // Clears the window and shows `lines`, each centred, the block of them in the middle.
    std::string notice(const std::vector<std::string>& lines);

  private:
    struct Look {
        std::uint32_t glyph = 0;  // a Unicode character, or alternate_glyph plus its letter
        Cell_style style;         // a blank's foreground, bold and blink are cleared: unseen
        bool blank = false;

        friend bool operator==(const Look&, const Look&) = default;
    };
    struct Cursor {
        int row = 0;
        int column = 0;
        bool wrap_pending = false;  // written in the last column, not yet moved on
    };
    static constexpr std::uint32_t alternate_glyph = 0x80000000u;

    Look look_of(std::uint16_t cell) const;
    Look blank_look(int background) const;
    std::string clear_window();
    std::string paint_margin();
    enum class Erase { to_end_of_line, to_end_of_window };

    std::string changes_to(std::span<const std::uint16_t, screen_cells> cells);
    std::string move_to(int row, int column);
    std::string pen_for(const Look& look);
    std::string glyph_text(const Look& look);
    std::string write_look(int row, int column, const Look& look);
    bool erasable(const Look& look, Erase erase) const;
    bool pen_shows(const Look& look) const;

    Terminal_strings strings_;
    Cell_palette palette_;
    bool unicode_;
    std::string merged_reset_;  // the reset as parameters an SGR can share, or ""
    bool reset_ends_alternate_ = false;
    int margin_background_ = -1;

    int columns_ = screen_columns;
    int rows_ = screen_rows;
    int left_ = 0;  // where the picture starts in the window
    int top_ = 0;
    std::array<std::optional<Look>, screen_cells> shown_{};  // nothing where unknown
    std::optional<Cell_style> pen_;
    std::optional<bool> alternate_;  // whether the alternate set is in force
    std::optional<Cursor> cursor_;
};

}  // namespace fenmoor
