/*
 * Turns pictures of PC text cells into the bytes that make a terminal window show them, sending
 * differences where that is shorter. Each cell becomes a key of style and glyph, so cells that
 * look alike compare equal, and changes_to() compares the wanted keys with drawn(), the picture
 * the terminal shows. Moves, attributes and glyphs are chosen from what state_ says is in force.
 * Whatever is sent must therefore be recorded in state_ and drawn(), or later output goes wrong. A
 * new window size must go through set_window() before the next picture.
 */
#include "platform/terminal/screen_writer.hpp"

#include <algorithm>
#include <string_view>

#include "platform/cp437.hpp"
#include "platform/terminal/glyph_fallback.hpp"
#include "platform/utf8.hpp"

namespace fenmoor {
namespace {

// An index into the background strings: the margin's colour unless the palette is monochrome.
constexpr int black = 0;
// The longest run of unchanged cells written again rather than stepped over.
constexpr int longest_rewrite = 8;
// Changes shorter than this are sent as they are, without weighing a clear window against them.
constexpr std::size_t longest_change_kept = 256;
// Fewer changed cells than this are never sent by clearing the window first.
constexpr int clearing_worth = 128;

// The parameters of a plain SGR sequence ("\x1b[1;31m" gives "1;31"), or nothing for any other.
std::optional<std::string_view> sgr_parameters(std::string_view text) {
    if (text.size() < 3 || !text.starts_with("\x1b[") || text.back() != 'm') {
        return std::nullopt;
    }
    std::string_view inner = text.substr(2, text.size() - 3);
    if (inner.find_first_not_of("0123456789;") != std::string_view::npos) {
        return std::nullopt;
    }
    // An empty list means 0 in SGR; writing it out keeps the joined sequence free of empty
    // parameters.
    return inner.empty() ? "0" : inner;
}

// The attribute changes as one sequence where each of them is a plain SGR.
void append_joined(std::string& text, std::span<const std::string* const> pieces) {
    // "\x1b[0m", "\x1b[1m" and "\x1b[31m" are joined as "\x1b[0;1;31m". A single piece, or a set
    // with one piece of another form, is sent unchanged and in order; no pieces add nothing.
    bool all_sgr = pieces.size() > 1;
    for (const std::string* piece : pieces) {
        all_sgr = all_sgr && sgr_parameters(*piece);
    }
    if (!all_sgr) {
        for (const std::string* piece : pieces) {
            text += *piece;
        }
        return;
    }
    text += "\x1b[";
    for (std::size_t at = 0; at < pieces.size(); ++at) {
        if (at > 0) {
            text += ';';
        }
        text += *sgr_parameters(*pieces[at]);
    }
    text += 'm';
}

// The reset without what it does to the character sets, where the rest is a plain SGR: the
// writer never leaves the standard set when it sends Unicode.
std::string reset_without_charsets(const std::string& reset) {
    // "\x1b(B\x1b[m" becomes "\x1b[0m", which append_joined() can merge with the colours after it.
    // If anything else remains, the whole original reset is kept.
    std::string plain = reset;
    for (const std::string& charset : {std::string("\x1b(B"), std::string("\x0f")}) {
        for (std::size_t at; (at = plain.find(charset)) != std::string::npos;) {
            plain.erase(at, charset.size());
        }
    }
    return plain == "\x1b[m" || plain == "\x1b[0m" ? "\x1b[0m" : reset;
}

// A style in 13 bits: foreground and background with 1 added (the terminal's own is -1), then
// bold, underline, reverse and blink.
std::uint32_t packed(const Cell_style& style) {
    // Foreground takes bits 0 to 4, background bits 5 to 8. Foreground 7 on background 0 in bold
    // gives 8 + 32 + 512 = 552. The fields must match those in unpacked().
    return static_cast<std::uint32_t>(style.foreground + 1) |
           static_cast<std::uint32_t>(style.background + 1) << 5 |
           static_cast<std::uint32_t>(style.bold) << 9 |
           static_cast<std::uint32_t>(style.underline) << 10 |
           static_cast<std::uint32_t>(style.reverse) << 11 |
           static_cast<std::uint32_t>(style.blink) << 12;
}

// Invisibility is not among the bits: key_of() has already turned an invisible cell into a space.
Cell_style unpacked(std::uint32_t bits) {
    Cell_style style;
    style.foreground = static_cast<std::int8_t>(static_cast<int>(bits & 0x1F) - 1);
    style.background = static_cast<std::int8_t>(static_cast<int>(bits >> 5 & 0xF) - 1);
    style.bold = (bits >> 9 & 1u) != 0;
    style.underline = (bits >> 10 & 1u) != 0;
    style.reverse = (bits >> 11 & 1u) != 0;
    style.blink = (bits >> 12 & 1u) != 0;
    return style;
}

// A key holds the glyph's byte in bits 0 to 7, the packed style in bits 8 to 20 and this mark
// above them.
constexpr std::uint32_t blank_bit = 1u << 21;

}  // namespace

// Prepares tables for all 256 byte values, as attribute and as character, so that key_of() only
// has to look things up. The body must read strings_, since the parameter has been moved from.
Screen_writer::Screen_writer(Terminal_strings strings, Cell_palette palette, bool unicode)
    : strings_(std::move(strings)), palette_(palette), unicode_(unicode) {
    merged_reset_ = unicode_ ? reset_without_charsets(strings_.reset) : strings_.reset;
    // Tells whether the character set is known after a reset. If the reset does not contain the
    // switch back, the set counts as unknown and the next glyph sends its switch.
    reset_ends_alternate_ = !strings_.alternate_off.empty() &&
                            strings_.reset.find(strings_.alternate_off) != std::string::npos;
    margin_background_ = palette_ == Cell_palette::monochrome ? -1 : black;
    for (int code = 0; code < 256; ++code) {
        auto byte = static_cast<std::uint8_t>(code);
        // Nothing of an invisible character shows; a blank's foreground, bold and blink are
        // unseen, so they are cleared and a blank is not sent again for them alone.
        Cell_style style = cell_style(byte, palette_);
        Cell_style written = style.invisible ? Cell_style{} : style;
        Cell_style blank = written;
        blank.foreground = -1;
        blank.bold = false;
        blank.blink = false;
        Attribute_looks& looks = attribute_looks_[byte];
        looks.invisible = style.invisible;
        looks.written = packed(written) << 8;
        looks.blank = packed(blank) << 8 | blank_bit;
        // An underlined or reversed space is visible, so it must keep its full style and cannot be
        // made by erasing.
        looks.blank_possible = !written.underline && !written.reverse;
        if (unicode_) {
            glyphs_[byte] = cp437_to_unicode(byte);
            continue;
        }
        Fallback_glyph fallback = fallback_glyph(byte);
        // The alternate set is used only if the terminal can switch to it and has this glyph in
        // it; otherwise the ASCII look-alike is sent. The flag keeps an alternate letter apart
        // from the same ASCII letter.
        bool has_alternate =
            fallback.alternate != 0 && !strings_.alternate_on.empty() &&
            strings_.alternate_glyphs[static_cast<std::size_t>(fallback.alternate)] != 0;
        glyphs_[byte] = has_alternate
                            ? alternate_glyph | static_cast<std::uint32_t>(fallback.alternate)
                            : static_cast<std::uint32_t>(fallback.ascii);
    }
    // Bytes that show the same glyph are one look: each is known by the lowest of them.
    std::array<std::uint16_t, 256> order{};
    for (std::size_t at = 0; at < order.size(); ++at) {
        order[at] = static_cast<std::uint16_t>(at);
    }
    // The stable sort leaves equal glyphs in byte order, so the first of each run is the lowest.
    // If bytes 5 and 9 show the same glyph, both are known as 5.
    std::stable_sort(order.begin(), order.end(),
                     [this](std::uint16_t a, std::uint16_t b) { return glyphs_[a] < glyphs_[b]; });
    for (std::size_t at = 0; at < order.size(); ++at) {
        bool same = at > 0 && glyphs_[order[at]] == glyphs_[order[at - 1]];
        glyph_bytes_[order[at]] =
            same ? glyph_bytes_[order[at - 1]] : static_cast<std::uint8_t>(order[at]);
    }
    // This can be a byte lower than ' ' if that one shows a space too, so blanks are compared with
    // space_ and not with ' '.
    space_ = glyph_bytes_[' '];
    set_window(screen_columns, screen_rows);
}

// Centres the picture and forgets what was drawn. A window 20 columns wider and 5 rows taller than
// the picture gets left_ 10 and top_ 2; a smaller one gets 0. Only the current picture is marked
// unknown, as clear_window() fills the other before it is used.
void Screen_writer::set_window(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    left_ = std::max(0, (columns - screen_columns) / 2);
    top_ = std::max(0, (rows - screen_rows) / 2);
    drawn().fill(unknown);
    state_ = Drawing_state{};
}

bool Screen_writer::picture_fits() const {
    return columns_ >= screen_columns && rows_ >= screen_rows;
}

std::optional<Pointer_press> Screen_writer::press_in_picture(int window_row,
                                                             int window_column) const {
    // The press counts from 1 and top_ from 0, so the difference counts from 1 within the picture:
    // with top_ 2, window row 3 is picture row 1. The range is checked before the numbers are
    // narrowed to a byte; a press in the margin gives nothing.
    int row = window_row - top_;
    int column = window_column - left_;
    if (!picture_fits() || row < 1 || row > screen_rows || column < 1 || column > screen_columns) {
        return std::nullopt;
    }
    return Pointer_press{static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column),
                         left_button};
}

// --- Looks --------------------------------------------------------------------------------------

Screen_writer::Key Screen_writer::key_of(std::uint16_t cell) const {
    // The cell's high byte is its attribute and the low byte its character. Two spaces that differ
    // only in foreground, bold or blink get the same key and cause no output.
    const Attribute_looks& looks = attribute_looks_[static_cast<std::uint8_t>(cell >> 8)];
    std::uint8_t glyph = looks.invisible ? space_ : glyph_bytes_[static_cast<std::uint8_t>(cell)];
    bool blank = glyph == space_ && looks.blank_possible;
    return (blank ? looks.blank : looks.written) | glyph;
}

// Must give the same bits as key_of() gives a blank on this background, because cleared cells are
// compared with wanted ones by key. A background of -1 is the terminal's own.
Screen_writer::Key Screen_writer::blank_key(int background) const {
    Cell_style style;
    style.background = static_cast<std::int8_t>(background);
    return packed(style) << 8 | blank_bit | space_;
}

Screen_writer::Look Screen_writer::look_of(Key key) const {
    return Look{glyphs_[key & 0xFFu], unpacked(key >> 8 & 0x1FFFu), is_blank(key)};
}

bool Screen_writer::erasable(const Look& look, Erase erase) const {
    const std::string& text = erase == Erase::to_end_of_line ? strings_.clear_to_end_of_line
                                                             : strings_.clear_to_end_of_window;
    // An erase runs to the window's edge and so into the margin. It is allowed if the margin has
    // the same background or the erase meets none. An erase to the end of the window also covers
    // the rows below from their first column, hence the test of left_. Without back_colour_erase,
    // erased cells take the terminal's own background, so only blanks of that background qualify.
    bool picture_at_right = left_ + screen_columns == columns_;
    bool picture_at_bottom = picture_at_right && left_ == 0 && top_ + screen_rows == rows_;
    bool margin_kept = look.style.background == margin_background_ ||
                       (erase == Erase::to_end_of_line ? picture_at_right : picture_at_bottom);
    return look.blank && !text.empty() &&
           (strings_.back_colour_erase || look.style.background < 0) && margin_kept;
}

bool Screen_writer::pen_shows(const Look& look) const {
    if (!state_.pen) {
        return false;
    }
    const Cell_style& pen = *state_.pen;
    // On a blank only the background, reverse and underline can be seen, so the pen's other
    // attributes may differ.
    if (look.blank) {
        return pen.background == look.style.background && !pen.reverse && !pen.underline;
    }
    return pen == look.style;
}

// --- Sending ------------------------------------------------------------------------------------

void Screen_writer::pen_for(std::string& text, const Look& look) {
    // Brings the pen to what the look needs with as few pieces as possible. Attributes can be
    // added one by one but are taken away only by a reset, after which everything wanted is sent
    // again: going from bold to plain in the same colours sends the reset and both colours.
    const Cell_style& want = look.style;
    std::optional<Cell_style>& pen = state_.pen;
    if (pen && *pen == want) {
        return;  // most cells are written in the pen of the one before
    }
    bool reset = !pen;
    if (pen) {
        // For a blank, leftover bold, blink or foreground cannot be seen and is not worth a reset.
        reset = (pen->underline && !want.underline) || (pen->reverse && !want.reverse) ||
                (want.background < 0 && pen->background >= 0) ||
                (!look.blank && ((pen->bold && !want.bold) || (pen->blink && !want.blink) ||
                                 (want.foreground < 0 && pen->foreground >= 0)));
    }
    Cell_style now = reset ? Cell_style{} : *pen;
    // At most the reset, four attributes and two colours. The pieces are pointers to strings that
    // outlive this call.
    std::array<const std::string*, 7> pieces{};
    std::size_t count = 0;
    auto add = [&](const std::string& piece) {
        if (!piece.empty()) {
            pieces[count++] = &piece;
        }
    };
    if (reset) {
        add(merged_reset_);
        // With Unicode the alternate set is never used, so there is nothing to keep track of.
        if (!unicode_) {
            state_.alternate = reset_ends_alternate_ ? std::optional<bool>(false) : std::nullopt;
        }
    }
    auto turn_on = [&](bool wanted, bool on, const std::string& piece) {
        if (wanted && !on) {
            add(piece);
        }
    };
    turn_on(want.bold, now.bold, strings_.bold);
    turn_on(want.underline, now.underline, strings_.underline);
    turn_on(want.reverse, now.reverse, strings_.reverse);
    turn_on(want.blink, now.blink, strings_.blink);
    now.bold = now.bold || want.bold;
    now.underline = now.underline || want.underline;
    now.reverse = now.reverse || want.reverse;
    now.blink = now.blink || want.blink;
    if (want.foreground >= 0 && now.foreground != want.foreground) {
        add(strings_.foreground[static_cast<std::size_t>(want.foreground)]);
        now.foreground = want.foreground;
    }
    if (want.background >= 0 && now.background != want.background) {
        add(strings_.background[static_cast<std::size_t>(want.background)]);
        now.background = want.background;
    }
    // The pen records what is in force and not what was wanted: after a blank it may still be
    // bold, and the next visible cell must know that to reset it.
    pen = now;
    append_joined(text, std::span(pieces.data(), count));
}

void Screen_writer::glyph_text(std::string& text, const Look& look) {
    if (unicode_) {
        append_utf8(text, look.glyph);
        return;
    }
    bool wants_alternate = (look.glyph & alternate_glyph) != 0;
    // An unknown set equals neither value, so the switch is then sent.
    if (state_.alternate != wants_alternate) {
        text += wants_alternate ? strings_.alternate_on : strings_.alternate_off;
        state_.alternate = wants_alternate;
    }
    // The mask drops the flag, leaving the ASCII letter or the index into the alternate glyphs.
    char letter = static_cast<char>(look.glyph & 0x7F);
    text += wants_alternate ? strings_.alternate_glyphs[static_cast<std::size_t>(letter)] : letter;
}

// Takes window positions from 0 and sends the shortest of up to four ways there. A cursor with a
// wrap pending does not count as being in place, since the next character would land on the
// following row.
void Screen_writer::move_to(std::string& text, int row, int column) {
    std::optional<Cursor>& cursor = state_.cursor;
    if (cursor && !cursor->wrap_pending && cursor->row == row && cursor->column == column) {
        return;
    }
    std::optional<Cursor> from = cursor;
    cursor = Cursor{row, column, false};
    // Relative ways need a known start, so an unknown cursor is always addressed.
    if (!from) {
        strings_.move_to.append_to(text, row, column);
        return;
    }
    // The ways are weighed by their sizes, and only the shortest is made.
    const Cursor at = *from;
    enum class Way { address, from_line_start, right, write_again };
    Way way = Way::address;
    std::size_t best = strings_.move_to.length(row, column);
    auto consider = [&best, &way](Way other, std::size_t size) {
        // A size of 0 means that the way is not available. On a tie the way considered first
        // stays, beginning with the address.
        if (size > 0 && size < best) {
            best = size;
            way = other;
        }
    };
    auto right_length = [this](int columns) {
        return columns > 0 && strings_.move_right ? strings_.move_right.length(columns)
                                                  : std::size_t{0};
    };
    // Back to the start of the row, down, and along.
    if (row >= at.row && !strings_.line_start.empty() &&
        (row == at.row || !strings_.line_feed.empty())) {
        // Column 0 needs no move to the right. With one-byte strings, going down two rows to
        // column 0 takes 3 bytes, against 6 for "\x1b[6;1H".
        std::size_t along = right_length(column);
        if (column == 0 || along > 0) {
            consider(Way::from_line_start,
                     strings_.line_start.size() +
                         static_cast<std::size_t>(row - at.row) * strings_.line_feed.size() +
                         along);
        }
    }
    std::string again;
    if (!at.wrap_pending && row == at.row && column > at.column) {
        consider(Way::right, right_length(column - at.column));
        // Or write again what the cells in between show already, in the pen in force.
        int picture_row = row - top_;
        // Only the picture's cells are remembered, so a gap reaching into the margin cannot be
        // written again.
        bool in_picture = picture_row >= 0 && picture_row < screen_rows && at.column >= left_ &&
                          column <= left_ + screen_columns;
        if (in_picture && column - at.column <= longest_rewrite) {
            std::optional<bool> alternate = state_.alternate;
            bool writable = true;
            for (int between = at.column; between < column && writable; ++between) {
                Key shown_key = drawn()[static_cast<std::size_t>(picture_row * screen_columns +
                                                                 between - left_)];
                if (shown_key == unknown) {
                    writable = false;
                    break;
                }
                Look shown = look_of(shown_key);
                // Each cell between must look right in the present pen and character set, so that
                // writing it again costs only its character. One that does not rules this way out.
                writable = pen_shows(shown) &&
                           (unicode_ || alternate == ((shown.glyph & alternate_glyph) != 0));
                if (writable) {
                    glyph_text(again, shown);
                }
            }
            state_.alternate = alternate;  // measuring must not change what is in force
            if (writable) {
                consider(Way::write_again, again.size());
            }
        }
    }
    switch (way) {
        case Way::address:
            strings_.move_to.append_to(text, row, column);
            break;
        case Way::from_line_start:
            text += strings_.line_start;
            for (int down = at.row; down < row; ++down) {
                text += strings_.line_feed;
            }
            if (column > 0) {
                strings_.move_right.append_to(text, column);
            }
            break;
        case Way::right:
            strings_.move_right.append_to(text, column - at.column);
            break;
        case Way::write_again:
            text += again;
            break;
    }
}

// The move comes first, so that it can write cells again in the previous cell's pen. The glyph
// comes last, because a reset in pen_for() may change the character set.
void Screen_writer::write_look(std::string& text, int row, int column, const Look& look) {
    int window_row = top_ + row;
    int window_column = left_ + column;
    move_to(text, window_row, window_column);
    pen_for(text, look);
    glyph_text(text, look);
    int next = window_column + 1;
    std::optional<Cursor>& cursor = state_.cursor;
    // After the last column the cursor depends on the terminal: it stays there, stays with a wrap
    // pending, or has gone somewhere not relied upon. In the last case it is forgotten and the
    // next move is an address.
    if (next < columns_) {
        cursor = Cursor{window_row, next, false};
    } else if (!strings_.auto_margins) {
        cursor = Cursor{window_row, columns_ - 1, false};
    } else if (strings_.late_wrap) {
        cursor = Cursor{window_row, columns_ - 1, true};
    } else {
        cursor.reset();
    }
}

// --- Whole pictures -----------------------------------------------------------------------------

void Screen_writer::clear_window(std::string& text) {
    // The full reset is sent here, not the merged one, so the clear starts from known attributes
    // whatever state_ said.
    text += strings_.reset;
    state_.pen = Cell_style{};
    state_.alternate = reset_ends_alternate_ ? std::optional<bool>(false) : std::nullopt;
    int filled = -1;
    // The background must be set before the clear, which then fills the whole window with it,
    // margin included.
    if (margin_background_ >= 0 && strings_.back_colour_erase) {
        text += strings_.background[static_cast<std::size_t>(margin_background_)];
        state_.pen->background = static_cast<std::int8_t>(margin_background_);
        filled = margin_background_;
    }
    text += strings_.clear_all;
    state_.cursor = Cursor{};
    drawn().fill(blank_key(filled));
    // The clear could not give the margin its colour, so it is painted with spaces. The picture's
    // cells are recorded as the terminal's own background, and changes_to() corrects them.
    if (filled != margin_background_) {
        paint_margin(text);
    }
}

void Screen_writer::paint_margin(std::string& text) {
    Look margin = look_of(blank_key(margin_background_));
    auto paint = [&](int row, int from, int to) {
        if (!strings_.late_wrap && strings_.auto_margins && row == rows_ - 1 && to == columns_) {
            --to;  // the bottom right cell would scroll the window
        }
        // A picture flush with the window's edge has an empty margin there, and nothing is sent
        // for it.
        if (to <= from) {
            return;
        }
        move_to(text, row, from);
        pen_for(text, margin);
        text.append(static_cast<std::size_t>(to - from), ' ');
        // At the window's edge the cursor may have wrapped, so it is forgotten.
        state_.cursor = to < columns_ ? Cursor{row, to, false} : std::optional<Cursor>();
    };
    for (int row = 0; row < rows_; ++row) {
        if (row < top_ || row >= top_ + screen_rows) {
            paint(row, 0, columns_);
        } else {
            paint(row, 0, left_);
            paint(row, left_ + screen_columns, columns_);
        }
    }
}

// Relies on nothing remembered: clear_window() sets the pen, cursor and picture anew before
// changes_to() compares with them.
std::string Screen_writer::redraw(std::span<const std::uint16_t, screen_cells> cells) {
    // Nothing to weigh a cleared window against: the window is cleared.
    for (std::size_t at = 0; at < screen_cells; ++at) {
        wanted_[at] = key_of(cells[at]);
    }
    std::string text;
    clear_window(text);
    changes_to(text);
    return text;
}

std::string Screen_writer::update(std::span<const std::uint16_t, screen_cells> cells) {
    // Where most of the picture changes (a page turn), clearing the window and sending only what
    // is not blank may be shorter than changing cell by cell. The cells each way must send are
    // counted first (a changed cell that is now blank may be erased with others, so it is not
    // counted for changing cell by cell); only where the counts are close are both ways made and
    // their sizes compared.
    int filled = margin_background_ >= 0 && strings_.back_colour_erase ? margin_background_ : -1;
    const Key cleared = blank_key(filled);
    int differing = 0;
    // If the clear leaves the margin in the wrong colour, its cells have to be written as well and
    // count against clearing.
    int not_cleared = filled == margin_background_ ? 0 : columns_ * rows_ - screen_cells;
    const Picture& shown = drawn();
    for (std::size_t at = 0; at < screen_cells; ++at) {
        Key key = wanted_[at] = key_of(cells[at]);
        differing += shown[at] != key && !is_blank(key) ? 1 : 0;
        not_cleared += key != cleared ? 1 : 0;
    }
    // Clearing is chosen at once when it needs less than four fifths of the cells: with 1000
    // differing, 700 not cleared is enough, while 900 is left to the comparison of sizes.
    if (differing >= clearing_worth && not_cleared * 10 < differing * 8) {
        std::string whole;
        clear_window(whole);
        changes_to(whole);
        return whole;
    }
    // Kept because making the changes alters state_, and the other way must start from the same
    // point.
    Drawing_state before = state_;
    std::string changes;
    changes_to(changes);
    if (changes.size() <= longest_change_kept) {
        return changes;
    }
    // Close: the cleared window is drawn on the other picture, which then becomes what the
    // terminal shows if it wins.
    Drawing_state after_changes = state_;
    // drawing_on_ is 0 or 1 and picks the picture drawn() gives. The picture with the changes made
    // stays untouched while the cleared one is drawn on the other.
    std::size_t changed = drawing_on_;
    state_ = before;
    drawing_on_ = 1 - changed;
    std::string whole;
    clear_window(whole);
    changes_to(whole);
    // If clearing wins, state_ and drawing_on_ already describe it. Otherwise both go back to the
    // result of the changes, which also wins a tie.
    if (whole.size() < changes.size()) {
        return whole;
    }
    state_ = after_changes;
    drawing_on_ = changed;
    return changes;
}

// Expects wanted_ to be filled, and appends what turns drawn() into it, row by row from the left.
// At the first changed cell of a blank ending it considers erasing the rest of the window or row
// instead of writing spaces.
void Screen_writer::changes_to(std::string& text) {
    Picture& shown = drawn();
    auto wanted = [this](std::size_t at) { return wanted_[at]; };
    // From where on the picture is all blank, in one background.
    const Key last = wanted(screen_cells - 1);
    std::size_t blank_after = screen_cells;
    if (is_blank(last)) {
        while (blank_after > 0 && wanted(blank_after - 1) == last) {
            --blank_after;
        }
    }
    // Each differing cell costs at least a byte, so an erase is used once it replaces as many
    // cells as it has bytes: "\x1b[K" from three cells on.
    auto differing_from = [&](std::size_t from, std::size_t to) {
        int differing = 0;
        for (std::size_t at = from; at < to; ++at) {
            differing += shown[at] != wanted(at) ? 1 : 0;
        }
        return differing;
    };
    bool rest_weighed = false;
    for (int row = 0; row < screen_rows; ++row) {
        std::size_t first = static_cast<std::size_t>(row * screen_columns);
        std::size_t end = first + screen_columns;
        // From where on the row is all blank, in one background.
        std::size_t blank_from = end;
        const Key row_end = wanted(end - 1);
        if (is_blank(row_end)) {
            while (blank_from > first && wanted(blank_from - 1) == row_end) {
                --blank_from;
            }
        }
        bool ending_weighed = false;
        for (std::size_t at = first; at < end; ++at) {
            const Key key = wanted(at);
            if (shown[at] == key) {
                continue;
            }
            const Look look = look_of(key);
            int column = static_cast<int>(at - first);
            if (at >= blank_after && !rest_weighed) {
                // Weighed once: further on, fewer cells differ, so an erase not worth sending here
                // would not be worth it later.
                rest_weighed = true;
                if (erasable(look, Erase::to_end_of_window) &&
                    differing_from(at, screen_cells) >=
                        static_cast<int>(strings_.clear_to_end_of_window.size())) {
                    move_to(text, top_ + row, left_ + column);
                    pen_for(text, look);
                    text += strings_.clear_to_end_of_window;
                    // The erased cells are recorded as drawn, and as all the rest was blank the
                    // picture is finished.
                    std::fill(shown.begin() + static_cast<std::ptrdiff_t>(at), shown.end(), key);
                    return;
                }
            }
            if (at >= blank_from && !ending_weighed) {
                ending_weighed = true;
                if (erasable(look, Erase::to_end_of_line) &&
                    differing_from(at, end) >=
                        static_cast<int>(strings_.clear_to_end_of_line.size())) {
                    move_to(text, top_ + row, left_ + column);
                    pen_for(text, look);
                    text += strings_.clear_to_end_of_line;
                    std::fill(shown.begin() + static_cast<std::ptrdiff_t>(at),
                              shown.begin() + static_cast<std::ptrdiff_t>(end), key);
                    break;
                }
            }
            bool bottom_right = top_ + row == rows_ - 1 && left_ + column == columns_ - 1;
            // The skipped cell is not recorded as drawn, so it still counts as different next
            // time. An erase, which does not move the cursor, can still blank it.
            if (bottom_right && strings_.auto_margins && !strings_.late_wrap) {
                continue;  // writing it would scroll the window
            }
            write_look(text, row, column, look);
            shown[at] = key;
        }
    }
}

// Clears the window and centres the lines in it, in the terminal's own colours. The picture
// becomes unknown, so the next update treats each cell as changed. Lines beyond the last row are
// dropped.
std::string Screen_writer::notice(const std::vector<std::string>& lines) {
    std::string text = strings_.reset;
    state_.pen = Cell_style{};
    state_.alternate = reset_ends_alternate_ ? std::optional<bool>(false) : std::nullopt;
    text += strings_.clear_all;
    state_.cursor = Cursor{};
    drawn().fill(unknown);
    int count = static_cast<int>(lines.size());
    int top = std::max(0, (rows_ - count) / 2);
    for (int line = 0; line < count && top + line < rows_; ++line) {
        int room = columns_;
        // One column fewer where filling the bottom row would scroll the window.
        if (strings_.auto_margins && !strings_.late_wrap && top + line == rows_ - 1) {
            --room;
        }
        std::string shown = lines[static_cast<std::size_t>(line)].substr(
            0, static_cast<std::size_t>(std::max(0, room)));
        if (shown.empty()) {
            continue;
        }
        // Each byte counts as one column: six bytes in a window of 40 start at column 17.
        int width = static_cast<int>(shown.size());
        int left = std::max(0, (columns_ - width) / 2);
        move_to(text, top + line, left);
        // The lines are sent as they are, without glyph_text(), so the standard set has to be in
        // force first; an unknown set is switched too.
        if (!unicode_ && state_.alternate != false) {
            text += strings_.alternate_off;
            state_.alternate = false;
        }
        text += shown;
        state_.cursor = left + width < columns_ ? Cursor{top + line, left + width, false}
                                                : std::optional<Cursor>();
    }
    return text;
}

}  // namespace fenmoor
