#include "aids/colour_chooser.hpp"

#include <array>

#include "screen/screen_hints.hpp"
#include "screen/screen_image.hpp"
#include "screen/video.hpp"
#include "seam/pc_keys.hpp"

namespace fenmoor {
namespace {

constexpr std::uint8_t blink_bit = 0x80;

// The palette: foreground f on row 5 + f, background b from column 17 + 3b, inside a green
// frame from row 4 to row 21 and column 15 to column 42.
constexpr int frame_top_row = 4;
constexpr int frame_bottom_row = 21;
constexpr int frame_left_column = 15;
constexpr int frame_right_column = 41;
constexpr int first_palette_row = 5;
constexpr int first_palette_column = 17;
constexpr std::uint16_t frame_attr = 0x20;
constexpr char frame_piece[] = "  ";
constexpr char palette_cell[] = " x ";
constexpr char marker[] = "\xF0\xF0\xF0";

constexpr int sample_row = 23;
constexpr char sample_sentence[] = "This is normal text with a normal door and a selected door.";
constexpr char sample_door[] = "normal";
constexpr char sample_selected[] = "selected";
constexpr int sample_column = 15;
constexpr int sample_door_column = 42;
constexpr int sample_selected_column = 60;

struct Instruction {
    int row;
    int column;
    const char* image;
};

constexpr Instruction entry_instructions[] = {
    {7, 46, "Press letter to change:"},
    {9, 48, "^\x0FT^\x07 - normal text"},
    {10, 48,
     "^\x0F"
     "D^\x07 - normal door"},
    {11, 48, "^\x0FS^\x07 - selected door"},
    {20, 46, "Press Esc to continue reading."},
};
constexpr Instruction editing_instructions[] = {
    {14, 46, "Move marker with cursor keys."},
    {16, 46,
     "(Press ^\x0F"
     "B^\x07 to toggle blinking.)"},
};

enum Colour_index : std::size_t { normal_text, normal_door, selected_door };

// What the chooser works on while it runs; nothing of it outlives the visit.
struct Chooser {
    explicit Chooser(Reader& r) : reader(r), attrs{&r.text_attr, &r.door_attr, &r.selected_attr} {}

    Reader& reader;
    std::array<std::uint16_t*, 3> attrs;
    std::array<std::uint8_t, 3> working{};  // without the blink bit, 0x00 to 0x7F
    std::array<bool, 3> blinking{};
    bool editing = false;
    std::size_t edited = normal_text;
};

void draw_instructions(Reader& reader, const auto& lines) {
    for (const Instruction& line : lines) {
        put_screen(reader, cell_address(reader, line.row, line.column), 0x07, line.image);
    }
}

void draw_palette_cell(Reader& reader, std::uint8_t value, const char* text) {
    const int foreground = value & 0x0F;
    const int background = (value >> 4) & 0x07;
    put_text(
        reader,
        cell_address(reader, first_palette_row + foreground, first_palette_column + 3 * background),
        value, text);
}

void draw_frame_row(Reader& reader, int row) {
    for (int column = frame_left_column; column <= frame_right_column; column += 2) {
        put_text(reader, cell_address(reader, row, column), frame_attr, frame_piece);
    }
}

void draw_palette(Reader& reader) {
    draw_frame_row(reader, frame_top_row);
    for (int foreground = 0; foreground < 16; ++foreground) {
        const int row = first_palette_row + foreground;
        const auto side_attr = static_cast<std::uint16_t>(frame_attr + foreground);
        put_text(reader, cell_address(reader, row, frame_left_column), side_attr, frame_piece);
        for (int background = 0; background < 8; ++background) {
            draw_palette_cell(reader, static_cast<std::uint8_t>(foreground + 16 * background),
                              palette_cell);
        }
        put_text(reader, cell_address(reader, row, frame_right_column), side_attr, frame_piece);
    }
    draw_frame_row(reader, frame_bottom_row);
}

std::uint16_t shown_value(const Chooser& chooser, std::size_t index) {
    return static_cast<std::uint16_t>(chooser.working[index] +
                                      (chooser.blinking[index] ? blink_bit : 0));
}

void draw_sample(Reader& reader, std::uint16_t text, std::uint16_t door, std::uint16_t selected) {
    put_text(reader, cell_address(reader, sample_row, sample_column), text, sample_sentence);
    put_text(reader, cell_address(reader, sample_row, sample_door_column), door, sample_door);
    put_text(reader, cell_address(reader, sample_row, sample_selected_column), selected,
             sample_selected);
}

void redraw_sample(Chooser& chooser) {
    draw_sample(chooser.reader, shown_value(chooser, normal_text),
                shown_value(chooser, normal_door), shown_value(chooser, selected_door));
}

void draw_marker(Chooser& chooser) {
    draw_palette_cell(chooser.reader, chooser.working[chooser.edited], marker);
}

void remove_marker(Chooser& chooser) {
    std::uint8_t value = chooser.working[chooser.edited];
    draw_palette_cell(chooser.reader, value, palette_cell);
}

void move_marker(Chooser& chooser, std::uint8_t scan_code) {
    std::uint8_t& value = chooser.working[chooser.edited];
    int foreground = value & 0x0F;
    int background = (value >> 4) & 0x07;
    switch (scan_code) {
        case up_scan:
            foreground = foreground == 0 ? 15 : foreground - 1;
            break;
        case down_scan:
            foreground = foreground == 15 ? 0 : foreground + 1;
            break;
        case left_scan:
            background = background == 0 ? 7 : background - 1;
            break;
        case right_scan:
            background = background == 7 ? 0 : background + 1;
            break;
        default:
            return;  // not a cursor key: nothing changes
    }
    remove_marker(chooser);
    value = static_cast<std::uint8_t>(foreground | background << 4);
    draw_marker(chooser);
    redraw_sample(chooser);
}

void take_letter(Chooser& chooser, std::uint8_t key) {
    if (chooser.editing) {
        remove_marker(chooser);
    } else {
        draw_instructions(chooser.reader, editing_instructions);
    }
    switch (key) {
        case 'T':
        case 't':
            chooser.edited = normal_text;
            break;
        case 'D':
        case 'd':
            chooser.edited = normal_door;
            break;
        case 'S':
        case 's':
            chooser.edited = selected_door;
            break;
        default:
            chooser.editing = false;
            return;
    }
    chooser.editing = true;
    draw_marker(chooser);
}

// Stores the chosen values; 1 when any of the three attributes changed.
int leave(Chooser& chooser) {
    int changed = 0;
    for (std::size_t index = normal_text; index <= selected_door; ++index) {
        // Normal text never keeps blinking: its blink shows on the sample line only.
        std::uint16_t value =
            index == normal_text ? chooser.working[index] : shown_value(chooser, index);
        if (value != *chooser.attrs[index]) {
            changed = 1;
        }
        *chooser.attrs[index] = value;
    }
    return changed;
}

}  // namespace

int choose_colours(Reader& reader) {
    Chooser chooser(reader);
    for (std::size_t index = normal_text; index <= selected_door; ++index) {
        std::uint16_t value = *chooser.attrs[index];
        chooser.blinking[index] = value >= blink_bit;
        chooser.working[index] =
            static_cast<std::uint8_t>(value >= blink_bit ? value - blink_bit : value);
    }
    draw_palette(reader);
    draw_sample(reader, reader.text_attr, reader.door_attr, reader.selected_attr);
    draw_instructions(reader, entry_instructions);
    chooser.editing = false;

    // Told in full from the start: the keys work as the lines say once a colour is picked.
    constexpr const char* told_lines[] = {
        entry_instructions[0].image,   entry_instructions[1].image,
        entry_instructions[2].image,   entry_instructions[3].image,
        editing_instructions[0].image, editing_instructions[1].image,
        entry_instructions[4].image,   sample_sentence};
    for (;;) {
        hint_colours(reader, told_lines, chooser.editing ? static_cast<int>(chooser.edited) : -1);
        std::uint8_t key = reader.pc.read_key();
        if (key == escape_key) {
            return leave(chooser);
        }
        if (key == 'b' || key == 'B') {
            if (chooser.editing) {
                chooser.blinking[chooser.edited] = !chooser.blinking[chooser.edited];
                redraw_sample(chooser);
            }
        } else if (is_extended_prefix(key)) {
            std::uint8_t scan_code = reader.pc.read_key();
            if (chooser.editing) {
                move_marker(chooser, scan_code);
            }
        } else {
            take_letter(chooser, key);
        }
    }
}

}  // namespace fenmoor
