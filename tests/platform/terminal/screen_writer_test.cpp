// The screen writer against a small terminal that does what ANSI terminals do with the bytes:
// after every update the terminal must show each cell of the picture as the PC would, and the
// margin in black, whatever the terminal's margins, erasing and colours; and a door step must
// cost few bytes.
#include "platform/terminal/screen_writer.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/terminal/glyph_fallback.hpp"
#include "platform/utf8.hpp"
#include "support/case_name.hpp"

namespace fenmoor {
namespace {

using Cells = std::array<std::uint16_t, screen_cells>;

Terminal_strings ansi_strings(bool back_colour_erase, bool late_wrap, int colours) {
    Terminal_strings strings;
    strings.reset = "\x1b(B\x1b[m";
    strings.bold = "\x1b[1m";
    strings.underline = "\x1b[4m";
    strings.reverse = "\x1b[7m";
    strings.blink = "\x1b[5m";
    for (int colour = 0; colour < colours && colour < 16; ++colour) {
        strings.foreground[static_cast<std::size_t>(colour)] =
            "\x1b[" + std::to_string(colour < 8 ? 30 + colour : 90 + colour - 8) + "m";
        if (colour < 8) {
            strings.background[static_cast<std::size_t>(colour)] =
                "\x1b[" + std::to_string(40 + colour) + "m";
        }
    }
    strings.clear_all = "\x1b[H\x1b[2J";
    strings.clear_to_end_of_line = "\x1b[K";
    strings.clear_to_end_of_window = "\x1b[J";
    strings.line_start = "\r";
    strings.line_feed = "\n";
    strings.alternate_on = "\x0e";
    strings.alternate_off = "\x0f";
    for (char letter : std::string("lkmjxqtuvwnha0`~fgyz{}-.+,")) {
        strings.alternate_glyphs[static_cast<std::size_t>(letter)] = letter;
    }
    strings.move_to = Parameter_string([](int row, int column) {
        return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
    });
    strings.move_right =
        Parameter_string([](int columns, int) { return "\x1b[" + std::to_string(columns) + "C"; });
    strings.back_colour_erase = back_colour_erase;
    strings.auto_margins = true;
    strings.late_wrap = late_wrap;
    return strings;
}

// A terminal that interprets what the writer sends: cursor addressing and movement, line clears,
// SGR attributes and colours, the alternate set, UTF-8, and the right margin's wrap.
class Small_terminal {
  public:
    struct Cell {
        std::string glyph = " ";
        bool alternate = false;
        int foreground = -1;
        int background = -1;
        bool bold = false, underline = false, reverse = false, blink = false;
    };

    Small_terminal(int columns, int rows, const Terminal_strings& strings)
        : columns_(columns),
          rows_(rows),
          erase_in_colour_(strings.back_colour_erase),
          late_wrap_(strings.late_wrap),
          cells_(static_cast<std::size_t>(columns * rows)) {}

    void take(const std::string& bytes) {
        for (std::size_t at = 0; at < bytes.size();) {
            unsigned char byte = static_cast<unsigned char>(bytes[at]);
            if (byte == 0x1B) {
                at = escape(bytes, at + 1);
            } else if (byte == '\r') {
                column_ = 0;
                pending_ = false;
                ++at;
            } else if (byte == '\n') {
                down();
                ++at;
            } else if (byte == 0x0E || byte == 0x0F) {
                alternate_ = byte == 0x0E;
                ++at;
            } else {
                ASSERT_GE(byte, 0x20) << "a control byte would act on the terminal";
                std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
                put(bytes.substr(at, length));
                at += length;
            }
        }
    }

    const Cell& at(int row, int column) const {
        return cells_[static_cast<std::size_t>(row * columns_ + column)];
    }
    bool scrolled() const { return scrolled_; }

  private:
    std::size_t escape(const std::string& bytes, std::size_t at) {
        if (bytes[at] == '(') {
            return at + 2;  // a character set for G0: only ASCII is ever asked for
        }
        EXPECT_EQ(bytes[at], '[');
        std::string parameters;
        ++at;
        while (at < bytes.size() &&
               (std::isdigit(static_cast<unsigned char>(bytes[at])) || bytes[at] == ';')) {
            parameters += bytes[at++];
        }
        std::vector<int> numbers;
        std::size_t from = 0;
        while (from <= parameters.size()) {
            std::size_t end = std::min(parameters.find(';', from), parameters.size());
            numbers.push_back(end > from ? std::stoi(parameters.substr(from, end - from)) : 0);
            from = end + 1;
        }
        char final_byte = bytes[at];
        switch (final_byte) {
            case 'H':
                row_ = std::max(numbers[0], 1) - 1;
                column_ = std::max(numbers.size() > 1 ? numbers[1] : 1, 1) - 1;
                pending_ = false;
                EXPECT_LT(row_, rows_);
                EXPECT_LT(column_, columns_);
                break;
            case 'C':
                EXPECT_FALSE(pending_) << "a move right at the margin goes nowhere sure";
                column_ = std::min(column_ + std::max(numbers[0], 1), columns_ - 1);
                break;
            case 'K':
                for (int column = column_; column < columns_; ++column) {
                    erase(row_, column);
                }
                break;
            case 'J':  // 2: the whole window; none: from the cursor on
                for (int row = numbers[0] == 2 ? 0 : row_; row < rows_; ++row) {
                    int start = numbers[0] != 2 && row == row_ ? column_ : 0;
                    for (int column = start; column < columns_; ++column) {
                        erase(row, column);
                    }
                }
                break;
            case 'm':
                for (int code : numbers) {
                    attribute(code);
                }
                break;
            default:
                ADD_FAILURE() << "unexpected sequence ending in " << final_byte;
        }
        return at + 1;
    }

    void attribute(int code) {
        if (code == 0) {
            pen_ = Cell{};
        } else if (code == 1) {
            pen_.bold = true;
        } else if (code == 4) {
            pen_.underline = true;
        } else if (code == 5) {
            pen_.blink = true;
        } else if (code == 7) {
            pen_.reverse = true;
        } else if (code >= 30 && code <= 37) {
            pen_.foreground = code - 30;
        } else if (code >= 90 && code <= 97) {
            pen_.foreground = code - 90 + 8;
        } else if (code >= 40 && code <= 47) {
            pen_.background = code - 40;
        } else {
            ADD_FAILURE() << "unexpected attribute " << code;
        }
    }

    void erase(int row, int column) {
        Cell blank;
        blank.background = erase_in_colour_ ? pen_.background : -1;
        cells_[static_cast<std::size_t>(row * columns_ + column)] = blank;
    }

    void down() {
        if (row_ == rows_ - 1) {
            scrolled_ = true;
        } else {
            ++row_;
        }
    }

    void put(const std::string& glyph) {
        if (pending_) {
            column_ = 0;
            pending_ = false;
            down();
        }
        Cell cell = pen_;
        cell.glyph = glyph;
        cell.alternate = alternate_;
        cells_[static_cast<std::size_t>(row_ * columns_ + column_)] = cell;
        if (column_ + 1 < columns_) {
            ++column_;
        } else if (late_wrap_) {
            pending_ = true;
        } else {
            column_ = 0;
            down();
        }
    }

    int columns_, rows_;
    bool erase_in_colour_, late_wrap_;
    std::vector<Cell> cells_;
    Cell pen_;
    int row_ = 0, column_ = 0;
    bool pending_ = false;
    bool alternate_ = false;
    bool scrolled_ = false;
};

std::string utf8(char32_t character) {
    std::string text;
    append_utf8(text, character);
    return text;
}

struct Terminal_case {
    std::string name;
    int columns, rows;
    bool back_colour_erase, late_wrap;
    int colours;
    Cell_palette palette;
    bool unicode;
};

void PrintTo(const Terminal_case& row, std::ostream* out) {
    *out << row.name;
}

const Terminal_case terminal_cases[] = {
    {"XtermLike", 80, 25, true, true, 256, Cell_palette::sixteen_colours, true},
    {"WithoutColourErase", 80, 25, false, true, 256, Cell_palette::sixteen_colours, true},
    {"WrapAtOnce", 80, 25, true, false, 256, Cell_palette::sixteen_colours, true},
    {"EightColours", 80, 25, false, true, 8, Cell_palette::eight_colours, true},
    {"Monochrome", 80, 25, false, true, 0, Cell_palette::monochrome, true},
    {"AlternateSet", 80, 25, false, true, 8, Cell_palette::eight_colours, false},
    {"LargeWindow", 101, 30, true, true, 256, Cell_palette::sixteen_colours, true},
    {"LargeWindowWithoutColourErase", 120, 40, false, false, 8, Cell_palette::eight_colours, true},
    {"WiderOnly", 90, 25, false, true, 0, Cell_palette::monochrome, false},
};

class Screen_writes : public ::testing::TestWithParam<Terminal_case> {
  protected:
    void expect_shows(const Small_terminal& terminal, const Cells& cells) {
        const Terminal_case& window = GetParam();
        int left = (window.columns - screen_columns) / 2;
        int top = (window.rows - screen_rows) / 2;
        int margin = window.palette == Cell_palette::monochrome ? -1 : 0;
        int wrong = 0;
        for (int row = 0; row < window.rows; ++row) {
            for (int column = 0; column < window.columns; ++column) {
                const Small_terminal::Cell& shown = terminal.at(row, column);
                bool inside = row >= top && row < top + screen_rows && column >= left &&
                              column < left + screen_columns;
                bool bottom_right = row == window.rows - 1 && column == window.columns - 1;
                if (bottom_right && !window.late_wrap) {
                    continue;  // never written: it would scroll the window
                }
                std::string problem;
                if (!inside) {
                    if (shown.glyph != " " || shown.background != margin || shown.reverse) {
                        problem = "margin not blank in black";
                    }
                } else {
                    problem = difference(shown, cells[static_cast<std::size_t>(
                                                    (row - top) * screen_columns + column - left)]);
                }
                if (!problem.empty() && ++wrong <= 5) {
                    ADD_FAILURE() << "row " << row << " column " << column << ": " << problem;
                }
            }
        }
        EXPECT_FALSE(terminal.scrolled());
    }

    std::string difference(const Small_terminal::Cell& shown, std::uint16_t cell) {
        const Terminal_case& window = GetParam();
        auto character = static_cast<std::uint8_t>(cell & 0xFF);
        Cell_style style = cell_style(static_cast<std::uint8_t>(cell >> 8), window.palette);
        if (style.invisible) {
            character = ' ';
            style = Cell_style{};
        }
        std::string glyph;
        bool alternate = false;
        if (window.unicode) {
            glyph = utf8(cp437_to_unicode(character));
        } else {
            Fallback_glyph fallback = fallback_glyph(character);
            alternate = fallback.alternate != 0;
            glyph = std::string(1, alternate ? fallback.alternate : fallback.ascii);
        }
        bool blank = glyph == " " && !style.underline && !style.reverse;
        if (shown.background != style.background || shown.reverse != style.reverse ||
            shown.underline != style.underline) {
            return "background, reverse or underline";
        }
        if (blank) {
            return shown.glyph == " " ? "" : "not blank";
        }
        if (shown.glyph != glyph || shown.alternate != alternate) {
            return "glyph " + shown.glyph + " for " + glyph;
        }
        if (shown.foreground != style.foreground || shown.bold != style.bold ||
            shown.blink != style.blink) {
            return "foreground, bold or blink";
        }
        return "";
    }
};

// Pictures as the reader makes them: a page of text in one colour with rows of every length, a
// few words in door colours, an overlay box, and cells of any glyph and attribute.
Cells page(std::mt19937& random) {
    Cells cells{};
    std::uint16_t text = 0x0700;
    for (std::size_t row = 0; row < static_cast<std::size_t>(screen_rows); ++row) {
        int length = static_cast<int>(random() % 81);
        int indent = static_cast<int>(random() % 20);
        for (int column = 0; column < screen_columns; ++column) {
            bool letter = column >= indent && column < length && random() % 6 != 0;
            cells[row * screen_columns + static_cast<std::size_t>(column)] =
                text | (letter ? static_cast<std::uint16_t>('a' + random() % 26) : ' ');
        }
    }
    return cells;
}

void scatter(Cells& cells, std::mt19937& random, int count) {
    for (int at = 0; at < count; ++at) {
        cells[random() % cells.size()] = static_cast<std::uint16_t>(random() & 0xFFFF);
    }
}

void paint_word(Cells& cells, int row, int column, int length, std::uint8_t attribute) {
    for (int at = 0; at < length; ++at) {
        std::uint16_t& cell = cells[static_cast<std::size_t>(row * screen_columns + column + at)];
        cell = static_cast<std::uint16_t>(attribute << 8 | (cell & 0xFF));
    }
}

TEST_P(Screen_writes, ShowEveryPictureExactly) {
    const Terminal_case& window = GetParam();
    Terminal_strings strings =
        ansi_strings(window.back_colour_erase, window.late_wrap, window.colours);
    Screen_writer writer(strings, window.palette, window.unicode);
    writer.set_window(window.columns, window.rows);
    Small_terminal terminal(window.columns, window.rows, strings);
    std::mt19937 random(8);

    Cells cells = page(random);
    terminal.take(writer.redraw(cells));
    expect_shows(terminal, cells);
    for (int step = 0; step < 60 && !HasFailure(); ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        switch (step % 4) {
            case 0:
                cells = page(random);  // a page turn
                break;
            case 1:
                paint_word(cells, static_cast<int>(random() % 25), static_cast<int>(random() % 70),
                           8, 0x4F);  // a door selected
                break;
            case 2:
                for (int row = 5; row < 15; ++row) {
                    paint_word(cells, row, 10, 60, 0x1F);  // a box over the page
                }
                break;
            default:
                scatter(cells, random, 300);
                break;
        }
        terminal.take(writer.update(cells));
        expect_shows(terminal, cells);
    }
    // Nothing changed, nothing sent.
    EXPECT_EQ(writer.update(cells), "");
}

INSTANTIATE_TEST_SUITE_P(Terminals, Screen_writes, ::testing::ValuesIn(terminal_cases),
                         testing::Case_name());

// --- What it costs ------------------------------------------------------------------------------

Cells text_page() {
    Cells cells;
    cells.fill(0x0720);
    std::string line = "The causeway runs west under water and the drove road north.";
    for (std::size_t row = 2; row < 20; row += 2) {
        for (std::size_t at = 0; at < line.size(); ++at) {
            cells[row * screen_columns + 4 + at] = static_cast<std::uint16_t>(0x0700 | line[at]);
        }
    }
    return cells;
}

TEST(Screen_writer_bytes, DoorStepSendsTwoWordsWithOneAttributeChangeEach) {
    Screen_writer writer(ansi_strings(true, true, 256), Cell_palette::sixteen_colours, true);
    Cells cells = text_page();
    paint_word(cells, 2, 8, 8, 0x60);   // "causeway" a door
    paint_word(cells, 4, 47, 5, 0x4F);  // "drove" the selected door
    writer.redraw(cells);
    paint_word(cells, 4, 47, 5, 0x60);
    paint_word(cells, 6, 8, 8, 0x4F);
    EXPECT_EQ(writer.update(cells), "\x1b[5;48H\x1b[30;43mdrove\x1b[7;9H\x1b[97;41mcauseway");
}

TEST(Screen_writer_bytes, BlanksAreNotSentAgainForAForegroundAlone) {
    Screen_writer writer(ansi_strings(true, true, 256), Cell_palette::sixteen_colours, true);
    Cells cells = text_page();
    writer.redraw(cells);
    for (std::uint16_t& cell : cells) {
        if ((cell & 0xFF) == ' ') {
            cell = 0x0E20;  // yellow blanks on black look as grey ones do
        }
    }
    EXPECT_EQ(writer.update(cells), "");
}

TEST(Screen_writer_bytes, ShorterRowsAreClearedToTheirEnd) {
    Screen_writer writer(ansi_strings(true, true, 256), Cell_palette::sixteen_colours, true);
    Cells cells = text_page();
    writer.redraw(cells);
    for (std::size_t column = 20; column < 80; ++column) {
        cells[2 * screen_columns + column] = 0x0720;
    }
    EXPECT_EQ(writer.update(cells), "\x1b[3;21H\x1b[K");
}

TEST(Screen_writer_bytes, ABlankEndOfThePictureIsClearedAtOnce) {
    Screen_writer writer(ansi_strings(true, true, 256), Cell_palette::sixteen_colours, true);
    Cells cells = text_page();
    writer.redraw(cells);
    std::fill(cells.begin() + 7 * screen_columns, cells.end(), 0x0720);
    EXPECT_EQ(writer.update(cells), "\x1b[9;5H\x1b[J");
}

TEST(Screen_writer_bytes, TheNextRowIsReachedByReturnAndLineFeed) {
    Screen_writer writer(ansi_strings(true, true, 256), Cell_palette::sixteen_colours, true);
    Cells cells{};
    cells.fill(0x0720);
    writer.redraw(cells);
    cells[5 * screen_columns + 79] = 0x0741;
    cells[6 * screen_columns + 0] = 0x0742;
    cells[6 * screen_columns + 3] = 0x0743;
    EXPECT_EQ(writer.update(cells), "\x1b[6;80H\x1b[37mA\r\nB  C");
}

TEST(Screen_writer_bytes, NoticeStandsInTheMiddleAlone) {
    Screen_writer writer(ansi_strings(true, true, 256), Cell_palette::sixteen_colours, true);
    writer.set_window(40, 10);
    EXPECT_FALSE(writer.picture_fits());
    EXPECT_EQ(writer.notice({"needs more", "", "leave"}),
              "\x1b(B\x1b[m\x1b[H\x1b[2J\x1b[4;16Hneeds more\x1b[6;18Hleave");
}

// A press on the window is a press on the picture's cell under it, the centring margin taken off.
TEST(Screen_writer_presses, LandOnThePicturesCellAndNowhereElse) {
    struct Case {
        int window_columns, window_rows;
        int row, column;                  // pressed in the window, from 1
        int picture_row, picture_column;  // 0: no cell
    };
    const Case cases[] = {
        {80, 25, 1, 1, 1, 1},    {80, 25, 25, 80, 25, 80},  {80, 25, 26, 1, 0, 0},
        {80, 25, 1, 81, 0, 0},   {101, 30, 3, 11, 1, 1},    {101, 30, 2, 11, 0, 0},
        {101, 30, 3, 10, 0, 0},  {101, 30, 27, 90, 25, 80}, {101, 30, 28, 90, 0, 0},
        {101, 30, 27, 91, 0, 0}, {300, 120, 48, 111, 1, 1}, {300, 120, 72, 190, 25, 80},
        {79, 25, 1, 1, 0, 0},    {80, 24, 1, 1, 0, 0},      {80, 25, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.window_columns << "x" << c.window_rows << " at "
                                          << c.row << "," << c.column);
        Screen_writer writer(ansi_strings(true, true, 256), Cell_palette::sixteen_colours, true);
        writer.set_window(c.window_columns, c.window_rows);
        std::optional<Pointer_press> press = writer.press_in_picture(c.row, c.column);
        if (c.picture_row == 0) {
            EXPECT_FALSE(press);
        } else {
            ASSERT_TRUE(press);
            EXPECT_EQ(press->row, c.picture_row);
            EXPECT_EQ(press->column, c.picture_column);
            EXPECT_EQ(press->button, left_button);
        }
    }
}

}  // namespace
}  // namespace fenmoor
