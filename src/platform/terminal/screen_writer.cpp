#include "platform/terminal/screen_writer.hpp"

#include <algorithm>

#include "platform/cp437.hpp"
#include "platform/terminal/glyph_fallback.hpp"
#include "platform/utf8.hpp"

namespace fenmoor {
namespace {

constexpr int black = 0;
// The longest run of unchanged cells written again rather than stepped over.
constexpr int longest_rewrite = 8;
// Changes shorter than this are sent as they are, without weighing a clear window against them.
constexpr std::size_t longest_change_kept = 256;

// The parameters of a plain SGR sequence ("\x1b[1;31m" gives "1;31"), or nothing for any other.
std::optional<std::string> sgr_parameters(const std::string& text) {
    if (text.size() < 3 || text.compare(0, 2, "\x1b[") != 0 || text.back() != 'm') {
        return std::nullopt;
    }
    std::string inner = text.substr(2, text.size() - 3);
    if (inner.find_first_not_of("0123456789;") != std::string::npos) {
        return std::nullopt;
    }
    return inner.empty() ? "0" : inner;
}

// The attribute changes as one sequence where each of them is a plain SGR.
std::string joined(const std::vector<std::string>& pieces) {
    std::string together;
    std::string parameters;
    bool all_sgr = true;
    int count = 0;
    for (const std::string& piece : pieces) {
        if (piece.empty()) {
            continue;
        }
        together += piece;
        ++count;
        if (auto these = sgr_parameters(piece)) {
            parameters += (parameters.empty() ? "" : ";") + *these;
        } else {
            all_sgr = false;
        }
    }
    return all_sgr && count > 1 ? "\x1b[" + parameters + "m" : together;
}

// The reset without what it does to the character sets, where the rest is a plain SGR: the
// writer never leaves the standard set when it sends Unicode.
std::string reset_without_charsets(const std::string& reset) {
    std::string plain = reset;
    for (const std::string& charset : {std::string("\x1b(B"), std::string("\x0f")}) {
        for (std::size_t at; (at = plain.find(charset)) != std::string::npos;) {
            plain.erase(at, charset.size());
        }
    }
    return plain == "\x1b[m" || plain == "\x1b[0m" ? "\x1b[0m" : reset;
}

}  // namespace

Screen_writer::Screen_writer(Terminal_strings strings, Cell_palette palette, bool unicode)
    : strings_(std::move(strings)), palette_(palette), unicode_(unicode) {
    merged_reset_ = unicode_ ? reset_without_charsets(strings_.reset) : strings_.reset;
    reset_ends_alternate_ = !strings_.alternate_off.empty() &&
                            strings_.reset.find(strings_.alternate_off) != std::string::npos;
    margin_background_ = palette_ == Cell_palette::monochrome ? -1 : black;
    set_window(screen_columns, screen_rows);
}

void Screen_writer::set_window(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    left_ = std::max(0, (columns - screen_columns) / 2);
    top_ = std::max(0, (rows - screen_rows) / 2);
    shown_.fill(std::nullopt);
    pen_.reset();
    alternate_.reset();
    cursor_.reset();
}

bool Screen_writer::picture_fits() const {
    return columns_ >= screen_columns && rows_ >= screen_rows;
}

// --- Looks --------------------------------------------------------------------------------------

Screen_writer::Look Screen_writer::look_of(std::uint16_t cell) const {
    auto character = static_cast<std::uint8_t>(cell & 0xFF);
    Cell_style style = cell_style(static_cast<std::uint8_t>(cell >> 8), palette_);
    if (style.invisible) {
        character = ' ';
        style = Cell_style{};
    }
    Look look;
    if (unicode_) {
        look.glyph = cp437_to_unicode(character);
    } else {
        Fallback_glyph fallback = fallback_glyph(character);
        bool has_alternate =
            fallback.alternate != 0 && !strings_.alternate_on.empty() &&
            strings_.alternate_glyphs[static_cast<std::size_t>(fallback.alternate)] != 0;
        look.glyph = has_alternate
                         ? alternate_glyph | static_cast<std::uint32_t>(fallback.alternate)
                         : static_cast<std::uint32_t>(fallback.ascii);
    }
    look.blank = look.glyph == ' ' && !style.underline && !style.reverse;
    if (look.blank) {
        style.foreground = -1;
        style.bold = false;
        style.blink = false;
    }
    look.style = style;
    return look;
}

Screen_writer::Look Screen_writer::blank_look(int background) const {
    Look look;
    look.glyph = ' ';
    look.style.background = background;
    look.blank = true;
    return look;
}

bool Screen_writer::erasable(const Look& look, Erase erase) const {
    const std::string& text = erase == Erase::to_end_of_line ? strings_.clear_to_end_of_line
                                                             : strings_.clear_to_end_of_window;
    bool picture_at_right = left_ + screen_columns == columns_;
    bool picture_at_bottom = picture_at_right && left_ == 0 && top_ + screen_rows == rows_;
    bool margin_kept = look.style.background == margin_background_ ||
                       (erase == Erase::to_end_of_line ? picture_at_right : picture_at_bottom);
    return look.blank && !text.empty() &&
           (strings_.back_colour_erase || look.style.background < 0) && margin_kept;
}

bool Screen_writer::pen_shows(const Look& look) const {
    if (!pen_) {
        return false;
    }
    if (look.blank) {
        return pen_->background == look.style.background && !pen_->reverse && !pen_->underline;
    }
    return *pen_ == look.style;
}

// --- Sending ------------------------------------------------------------------------------------

std::string Screen_writer::pen_for(const Look& look) {
    const Cell_style& want = look.style;
    bool reset = !pen_;
    if (pen_) {
        const Cell_style& pen = *pen_;
        reset = (pen.underline && !want.underline) || (pen.reverse && !want.reverse) ||
                (want.background < 0 && pen.background >= 0) ||
                (!look.blank && ((pen.bold && !want.bold) || (pen.blink && !want.blink) ||
                                 (want.foreground < 0 && pen.foreground >= 0)));
    }
    Cell_style now = reset ? Cell_style{} : *pen_;
    std::vector<std::string> pieces;
    if (reset) {
        pieces.push_back(merged_reset_);
        if (!unicode_) {
            alternate_ = reset_ends_alternate_ ? std::optional<bool>(false) : std::nullopt;
        }
    }
    auto turn_on = [&](bool wanted, bool& on, const std::string& text) {
        if (wanted && !on) {
            pieces.push_back(text);
            on = true;
        }
    };
    turn_on(want.bold, now.bold, strings_.bold);
    turn_on(want.underline, now.underline, strings_.underline);
    turn_on(want.reverse, now.reverse, strings_.reverse);
    turn_on(want.blink, now.blink, strings_.blink);
    if (want.foreground >= 0 && now.foreground != want.foreground) {
        pieces.push_back(strings_.foreground[static_cast<std::size_t>(want.foreground)]);
        now.foreground = want.foreground;
    }
    if (want.background >= 0 && now.background != want.background) {
        pieces.push_back(strings_.background[static_cast<std::size_t>(want.background)]);
        now.background = want.background;
    }
    pen_ = now;
    return joined(pieces);
}

std::string Screen_writer::glyph_text(const Look& look) {
    std::string text;
    if (unicode_) {
        append_utf8(text, look.glyph);
        return text;
    }
    bool wants_alternate = (look.glyph & alternate_glyph) != 0;
    if (alternate_ != wants_alternate) {
        text += wants_alternate ? strings_.alternate_on : strings_.alternate_off;
        alternate_ = wants_alternate;
    }
    char letter = static_cast<char>(look.glyph & 0x7F);
    text += wants_alternate ? strings_.alternate_glyphs[static_cast<std::size_t>(letter)] : letter;
    return text;
}

std::string Screen_writer::move_to(int row, int column) {
    if (cursor_ && !cursor_->wrap_pending && cursor_->row == row && cursor_->column == column) {
        return "";
    }
    std::string best = strings_.move_to(row, column);
    std::optional<Cursor> from = cursor_;
    cursor_ = Cursor{row, column, false};
    if (!from) {
        return best;
    }
    const Cursor at = *from;
    auto consider = [&best](const std::string& way) {
        if (!way.empty() && way.size() < best.size()) {
            best = way;
        }
    };
    auto right = [this](int columns) {
        return columns > 0 && strings_.move_right ? strings_.move_right(columns) : std::string();
    };
    // Back to the start of the row, down, and along.
    if (row >= at.row && !strings_.line_start.empty() &&
        (row == at.row || !strings_.line_feed.empty())) {
        std::string way = strings_.line_start;
        for (int down = at.row; down < row; ++down) {
            way += strings_.line_feed;
        }
        std::string along = right(column);
        if (column == 0 || !along.empty()) {
            consider(way + along);
        }
    }
    if (!at.wrap_pending && row == at.row && column > at.column) {
        consider(right(column - at.column));
        // Or write again what the cells in between show already, in the pen in force.
        int picture_row = row - top_;
        bool in_picture = picture_row >= 0 && picture_row < screen_rows && at.column >= left_ &&
                          column <= left_ + screen_columns;
        if (in_picture && column - at.column <= longest_rewrite) {
            std::string again;
            std::optional<bool> alternate = alternate_;
            bool writable = true;
            for (int between = at.column; between < column && writable; ++between) {
                const std::optional<Look>& shown = shown_[static_cast<std::size_t>(
                    picture_row * screen_columns + between - left_)];
                writable = shown && pen_shows(*shown) &&
                           (unicode_ || alternate == ((shown->glyph & alternate_glyph) != 0));
                if (writable) {
                    again += glyph_text(*shown);
                }
            }
            alternate_ = alternate;  // measuring must not change what is in force
            if (writable) {
                consider(again);
            }
        }
    }
    return best;
}

std::string Screen_writer::write_look(int row, int column, const Look& look) {
    int window_row = top_ + row;
    int window_column = left_ + column;
    std::string text = move_to(window_row, window_column);
    text += pen_for(look);
    text += glyph_text(look);
    int next = window_column + 1;
    if (next < columns_) {
        cursor_ = Cursor{window_row, next, false};
    } else if (!strings_.auto_margins) {
        cursor_ = Cursor{window_row, columns_ - 1, false};
    } else if (strings_.late_wrap) {
        cursor_ = Cursor{window_row, columns_ - 1, true};
    } else {
        cursor_.reset();
    }
    return text;
}

// --- Whole pictures -----------------------------------------------------------------------------

std::string Screen_writer::clear_window() {
    std::string text = strings_.reset;
    pen_ = Cell_style{};
    alternate_ = reset_ends_alternate_ ? std::optional<bool>(false) : std::nullopt;
    int filled = -1;
    if (margin_background_ >= 0 && strings_.back_colour_erase) {
        text += strings_.background[static_cast<std::size_t>(margin_background_)];
        pen_->background = margin_background_;
        filled = margin_background_;
    }
    text += strings_.clear_all;
    cursor_ = Cursor{};
    shown_.fill(blank_look(filled));
    if (filled != margin_background_) {
        text += paint_margin();
    }
    return text;
}

std::string Screen_writer::paint_margin() {
    std::string text;
    Look margin = blank_look(margin_background_);
    auto paint = [&](int row, int from, int to) {
        if (!strings_.late_wrap && strings_.auto_margins && row == rows_ - 1 && to == columns_) {
            --to;  // the bottom right cell would scroll the window
        }
        for (int column = from; column < to; ++column) {
            if (column == from) {
                text += move_to(row, column);
                text += pen_for(margin);
            }
            text += ' ';
        }
        if (to > from) {
            cursor_ = to < columns_ ? Cursor{row, to, false} : std::optional<Cursor>();
        }
    };
    for (int row = 0; row < rows_; ++row) {
        if (row < top_ || row >= top_ + screen_rows) {
            paint(row, 0, columns_);
        } else {
            paint(row, 0, left_);
            paint(row, left_ + screen_columns, columns_);
        }
    }
    return text;
}

std::string Screen_writer::redraw(std::span<const std::uint16_t, screen_cells> cells) {
    std::string text = clear_window();
    return text + update(cells);
}

std::string Screen_writer::update(std::span<const std::uint16_t, screen_cells> cells) {
    // Where most of the picture changes (a page turn), clearing the window and sending only what
    // is not blank may be shorter than changing cell by cell.
    Screen_writer afresh = *this;
    std::string changes = changes_to(cells);
    if (changes.size() > longest_change_kept) {
        std::string whole = afresh.clear_window();
        whole += afresh.changes_to(cells);
        if (whole.size() < changes.size()) {
            *this = std::move(afresh);
            return whole;
        }
    }
    return changes;
}

std::string Screen_writer::changes_to(std::span<const std::uint16_t, screen_cells> cells) {
    std::array<Look, screen_cells> wanted;
    for (std::size_t at = 0; at < wanted.size(); ++at) {
        wanted[at] = look_of(cells[at]);
    }
    // From where on the picture is all blank, in one background.
    std::size_t blank_after = wanted.size();
    if (wanted.back().blank) {
        while (blank_after > 0 && wanted[blank_after - 1] == wanted.back()) {
            --blank_after;
        }
    }
    auto differing_from = [&](std::size_t from, std::size_t to) {
        int differing = 0;
        for (std::size_t at = from; at < to; ++at) {
            differing += shown_[at] != wanted[at] ? 1 : 0;
        }
        return differing;
    };
    std::string text;
    bool rest_weighed = false;
    for (int row = 0; row < screen_rows; ++row) {
        std::size_t first = static_cast<std::size_t>(row * screen_columns);
        std::size_t end = first + screen_columns;
        // From where on the row is all blank, in one background.
        std::size_t blank_from = end;
        if (wanted[end - 1].blank) {
            while (blank_from > first && wanted[blank_from - 1] == wanted[end - 1]) {
                --blank_from;
            }
        }
        bool ending_weighed = false;
        for (std::size_t at = first; at < end; ++at) {
            const Look& look = wanted[at];
            if (shown_[at] == look) {
                continue;
            }
            int column = static_cast<int>(at - first);
            if (at >= blank_after && !rest_weighed) {
                rest_weighed = true;
                if (erasable(look, Erase::to_end_of_window) &&
                    differing_from(at, wanted.size()) >=
                        static_cast<int>(strings_.clear_to_end_of_window.size())) {
                    text += move_to(top_ + row, left_ + column);
                    text += pen_for(look);
                    text += strings_.clear_to_end_of_window;
                    std::fill(shown_.begin() + static_cast<std::ptrdiff_t>(at), shown_.end(), look);
                    return text;
                }
            }
            if (at >= blank_from && !ending_weighed) {
                ending_weighed = true;
                if (erasable(look, Erase::to_end_of_line) &&
                    differing_from(at, end) >=
                        static_cast<int>(strings_.clear_to_end_of_line.size())) {
                    text += move_to(top_ + row, left_ + column);
                    text += pen_for(look);
                    text += strings_.clear_to_end_of_line;
                    std::fill(shown_.begin() + static_cast<std::ptrdiff_t>(at),
                              shown_.begin() + static_cast<std::ptrdiff_t>(end), look);
                    break;
                }
            }
            bool bottom_right = top_ + row == rows_ - 1 && left_ + column == columns_ - 1;
            if (bottom_right && strings_.auto_margins && !strings_.late_wrap) {
                continue;  // writing it would scroll the window
            }
            text += write_look(row, column, look);
            shown_[at] = look;
        }
    }
    return text;
}

std::string Screen_writer::notice(const std::vector<std::string>& lines) {
    std::string text = strings_.reset;
    pen_ = Cell_style{};
    alternate_ = reset_ends_alternate_ ? std::optional<bool>(false) : std::nullopt;
    text += strings_.clear_all;
    cursor_ = Cursor{};
    shown_.fill(std::nullopt);
    int count = static_cast<int>(lines.size());
    int top = std::max(0, (rows_ - count) / 2);
    for (int line = 0; line < count && top + line < rows_; ++line) {
        int room = columns_;
        if (strings_.auto_margins && !strings_.late_wrap && top + line == rows_ - 1) {
            --room;
        }
        std::string shown = lines[static_cast<std::size_t>(line)].substr(
            0, static_cast<std::size_t>(std::max(0, room)));
        if (shown.empty()) {
            continue;
        }
        int width = static_cast<int>(shown.size());
        int left = std::max(0, (columns_ - width) / 2);
        text += move_to(top + line, left);
        if (!unicode_ && alternate_ != false) {
            text += strings_.alternate_off;
            alternate_ = false;
        }
        text += shown;
        cursor_ = left + width < columns_ ? Cursor{top + line, left + width, false}
                                          : std::optional<Cursor>();
    }
    return text;
}

}  // namespace fenmoor
