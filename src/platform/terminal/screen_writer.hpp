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
    // How one cell looks on the terminal.
    struct Look {
        std::uint32_t glyph = 0;  // a Unicode character, or alternate_glyph plus its letter
        Cell_style style;         // a blank's foreground, bold and blink are cleared: unseen
        bool blank = false;
    };
    // A look as four bytes, for the writer keeps two pictures of them and compares them cell by
    // cell: the code page byte of its glyph (the lowest that has it), its style packed, and
    // whether it is a blank. Equal looks have equal keys.
    using Key = std::uint32_t;
    static constexpr Key unknown = 0xFFFFFFFFu;  // what the terminal shows is not known
    using Picture = std::array<Key, screen_cells>;
    struct Cursor {
        int row = 0;
        int column = 0;
        bool wrap_pending = false;  // written in the last column, not yet moved on
    };
    // What the terminal has in force besides its cells; nothing where unknown.
    struct Drawing_state {
        std::optional<Cell_style> pen;
        std::optional<bool> alternate;  // whether the alternate set is in force
        std::optional<Cursor> cursor;
    };
    static constexpr std::uint32_t alternate_glyph = 0x80000000u;

    Key key_of(std::uint16_t cell) const;
    Key blank_key(int background) const;
    Look look_of(Key key) const;
    static bool is_blank(Key key) { return (key >> 21 & 1u) != 0; }
    void clear_window(std::string& text);
    void paint_margin(std::string& text);
    enum class Erase { to_end_of_line, to_end_of_window };

    // Sends what differs between the picture drawn on and `wanted_`.
    void changes_to(std::string& text);
    void move_to(std::string& text, int row, int column);
    void pen_for(std::string& text, const Look& look);
    void glyph_text(std::string& text, const Look& look);
    void write_look(std::string& text, int row, int column, const Look& look);
    bool erasable(const Look& look, Erase erase) const;
    bool pen_shows(const Look& look) const;
    Picture& drawn() { return pictures_[drawing_on_]; }

    Terminal_strings strings_;
    Cell_palette palette_;
    bool unicode_;
    std::string merged_reset_;  // the reset as parameters an SGR can share, or ""
    bool reset_ends_alternate_ = false;
    int margin_background_ = -1;
    // Each attribute's looks and each character's glyph, worked out once.
    struct Attribute_looks {
        Key written = 0;              // the style of a character that shows, packed
        Key blank = 0;                // of a blank
        bool blank_possible = false;  // a space shows as a blank: no underline or reverse
        bool invisible = false;
    };
    std::array<Attribute_looks, 256> attribute_looks_{};
    std::array<std::uint32_t, 256> glyphs_{};
    std::array<std::uint8_t, 256> glyph_bytes_{};  // the lowest byte with the same glyph
    std::uint8_t space_ = ' ';

    int columns_ = screen_columns;
    int rows_ = screen_rows;
    int left_ = 0;  // where the picture starts in the window
    int top_ = 0;
    // What the terminal shows, and a second picture for weighing a cleared window against it:
    // sending draws on the one `drawing_on_` names, which is then what the terminal shows.
    std::array<Picture, 2> pictures_{};
    std::size_t drawing_on_ = 0;
    Picture wanted_{};  // the picture being sent
    Drawing_state state_;
};

}  // namespace fenmoor
