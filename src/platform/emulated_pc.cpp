/*
 * Keeps the text screen as 16-bit cells, character in the low byte and attribute in the high byte,
 * in separate arrays for the colour and the monochrome adapter. Console output, scrolling and mode
 * setting work on the array that mode_ selects, while read_video and write_video go by address
 * whatever the mode. Console text passes through teletype, which moves the cursor and scrolls
 * through line_feed and bios_scroll_up. File calls go straight to the store in files_, and far
 * blocks are listed in far_blocks_ so that the destructor can free those still held.
 */
#include "platform/emulated_pc.hpp"

#include <algorithm>
#include <new>

namespace fenmoor {
namespace {

constexpr std::uint32_t colour_start = 0xB8000;
constexpr std::uint32_t monochrome_start = 0xB0000;
constexpr std::uint8_t monochrome_mode = 7;

// True when foreground and background colour are the same, as in 0x11 or 0x00. The top attribute
// bit is masked off, so 0xF7 counts too (7 on 7), while 0x70 does not (0 on 7).
bool unreadable(std::uint16_t cell) {
    std::uint8_t attribute = static_cast<std::uint8_t>(cell >> 8);
    return (attribute & 0x0F) == ((attribute >> 4) & 0x07);
}

}  // namespace

Emulated_pc::Emulated_pc(Display_adapter adapter, std::string directory)
    : Emulated_pc(adapter, std::make_unique<Dos_files>(std::move(directory))) {}

// The store must not be null, since the file calls use it unchecked. The starting mode is not
// entered in mode_history_, which bios_set_video_mode alone fills.
Emulated_pc::Emulated_pc(Display_adapter adapter, std::unique_ptr<File_store> files)
    : adapter_(adapter), mode_(adapter.video_mode), files_(std::move(files)) {
    colour_memory_.fill(blank_cell);
    monochrome_memory_.fill(blank_cell);
}

Emulated_pc::~Emulated_pc() {
    for (std::uint8_t* block : far_blocks_) {
        delete[] block;
    }
}

int Emulated_pc::file_exists(const char* name) {
    return files_->exists(name);
}
int Emulated_pc::open_for_reading(const char* name) {
    return files_->open_for_reading(name);
}
int Emulated_pc::open_for_writing(const char* name) {
    return files_->open_for_writing(name);
}
int Emulated_pc::read_file(int handle, void* buffer, std::uint16_t count) {
    return files_->read(handle, buffer, count);
}
int Emulated_pc::write_file(int handle, const void* buffer, std::uint16_t count) {
    return files_->write(handle, buffer, count);
}
int Emulated_pc::close_file(int handle) {
    return files_->close(handle);
}
std::int32_t Emulated_pc::file_length(int handle) {
    return files_->length(handle);
}
int Emulated_pc::copy_file(const char* name, const char* copy) {
    return files_->copy_file(name, copy);
}
void Emulated_pc::remove_unfinished_saves(const char* name) {
    files_->remove_unfinished_saves(name);
}
int Emulated_pc::lock_file(const char* name) {
    return files_->lock_beside(name);
}
void Emulated_pc::unlock_file(int lock) {
    files_->unlock(lock);
}

std::string Emulated_pc::failed_saves_told() const {
    std::string lines;
    for (const auto& [name, failure] : failed_saves()) {
        lines += "fenmoor: " + name + " was not saved: " + failure.reason + "\n";
    }
    return lines;
}

std::uint8_t* Emulated_pc::allocate_far(std::uint16_t size) {
    if (size > largest_far_block) {
        return nullptr;
    }
    // A request for no bytes still gets a block of one byte, and a failed allocation gives null
    // instead of an exception.
    auto* block = new (std::nothrow) std::uint8_t[size == 0 ? 1 : size];
    if (block != nullptr) {
        far_blocks_.push_back(block);
    }
    return block;
}

void Emulated_pc::release_far(std::uint8_t* block) {
    // Only a listed block is freed, so null or a block already released and not handed out again
    // is ignored.
    auto held = std::find(far_blocks_.begin(), far_blocks_.end(), block);
    if (held != far_blocks_.end()) {
        far_blocks_.erase(held);
        delete[] block;
    }
}

void Emulated_pc::console_write(const char* text) {
    for (; *text != '\0'; ++text) {
        teletype(*text);
    }
}

// While the cursor is parked below the screen, text lands on the bottom row from its start, and a
// line end or a full row goes back to that start instead of scrolling: a message written over a
// full-screen overlay then moves nothing of it.
void Emulated_pc::teletype(char character) {
    const bool parked = cursor_hidden();
    int& column = parked ? parked_column_ : cursor_column_;
    const auto next_line = [&] {
        column = 0;
        if (!parked) {
            line_feed();
        }
    };
    switch (character) {
        case '\n':  // the console turns a line end into carriage return and line feed
            next_line();
            return;
        case '\r':
            column = 0;
            return;
        case '\t':
            // Writes at least one space, then goes on to the next multiple of 8: five spaces from
            // column 3, eight from column 8. The loop also ends at the right edge, because a full
            // row sets the column to 0.
            do {
                teletype(' ');
            } while (column % 8 != 0);
            return;
        case '\b':
            // Moves back without erasing, and stops at column 0 instead of climbing to the row
            // above.
            column = std::max(0, column - 1);
            return;
        case '\a':
            return;
        default:
            break;
    }
    const int row = parked ? screen_rows - 1 : cursor_row_;
    std::uint16_t& cell = active_cells()[static_cast<std::size_t>(row * screen_columns + column)];
    // The new character takes over the colours already in the cell, so 'B' over 0x1741 gives
    // 0x1742. Where those colours would hide it, it gets light grey on black.
    std::uint16_t attribute = unreadable(cell) ? 0x0700 : (cell & 0xFF00);
    // The cast to an unsigned byte keeps a character above 0x7F from sign-extending into the
    // attribute.
    cell = static_cast<std::uint16_t>(attribute | static_cast<std::uint8_t>(character));
    if (++column == screen_columns) {
        next_line();
    }
}

void Emulated_pc::line_feed() {
    if (cursor_row_ < screen_rows - 1) {
        ++cursor_row_;
        return;
    }
    // On the bottom row the text moves up and the cursor row stays. The column is left to the
    // caller.
    bios_scroll_up(1, 0x07, 0, 0, screen_rows - 1, screen_columns - 1);
}

void Emulated_pc::bios_set_video_mode(std::uint8_t mode) {
    // The mode has to change before the fill, because active_cells picks the memory by mode_. The
    // other adapter's memory keeps its contents.
    mode_ = mode;
    mode_history_.push_back(mode);
    std::fill(active_cells().begin(), active_cells().end(), blank_cell);
    cursor_row_ = 0;
    cursor_column_ = 0;
}

// The page is ignored and the position is not clamped: a row or column beyond the screen is how
// the cursor gets parked. Each call also sends parked text back to the start of the bottom row.
void Emulated_pc::bios_set_cursor(std::uint8_t, std::uint8_t row, std::uint8_t column) {
    cursor_row_ = row;
    cursor_column_ = column;
    parked_column_ = 0;
}

void Emulated_pc::bios_scroll_up(std::uint8_t lines, std::uint8_t fill_attribute, std::uint8_t top,
                                 std::uint8_t left, std::uint8_t bottom, std::uint8_t right) {
    int last_row = std::min<int>(bottom, screen_rows - 1);
    int last_column = std::min<int>(right, screen_columns - 1);
    if (top > last_row || left > last_column) {
        return;
    }
    int height = last_row - top + 1;
    // Zero lines, or at least the window's height, blanks the whole window. For rows 5 to 9 and 2
    // lines, the height is 5: rows 5 to 7 take rows 7 to 9, and rows 8 and 9 become blank.
    int shift = (lines == 0 || lines >= height) ? height : lines;
    auto cells = active_cells();
    auto blank = static_cast<std::uint16_t>((fill_attribute << 8) | ' ');
    // Going from the top down reads each source row before it is overwritten.
    for (int row = top; row <= last_row; ++row) {
        for (int column = left; column <= last_column; ++column) {
            int from = row + shift;
            cells[static_cast<std::size_t>(row * screen_columns + column)] =
                from <= last_row ? cells[static_cast<std::size_t>(from * screen_columns + column)]
                                 : blank;
        }
    }
}

std::uint8_t Emulated_pc::bios_get_video_mode() {
    return mode_;
}

std::uint16_t Emulated_pc::bios_equipment_word() {
    // One diskette drive, no maths coprocessor, and the display in bits 4 and 5.
    return static_cast<std::uint16_t>(0x0001 | (adapter_.equipment_video & 3) << 4);
}

std::uint8_t Emulated_pc::read_port(std::uint16_t port) {
    if (port != display_status_port) {
        return 0xFF;
    }
    // The retrace bit changes on every read, so a wait for the next retrace always ends.
    ++status_reads_;
    bool bit = retrace_bit_;
    retrace_bit_ = !retrace_bit_;
    // Counts a wait on the change from 0 to 1. Reads give 0, 1, 0, 1, so the second and the fourth
    // each complete one.
    if (bit && !last_status_bit_) {
        ++retrace_waits_;
    }
    last_status_bit_ = bit;
    return bit ? 0x09 : 0x00;
}

// Finds the cell behind an address, or null outside both memories. Two bytes make a cell, so
// 0xB80A0 has offset 160 and gives cell 80, and the odd address after it gives the same cell.
std::uint16_t* Emulated_pc::cell_for(Far_address address) {
    // One unsigned comparison per adapter: an address below the start wraps round to a large
    // offset.
    const std::uint32_t linear = address.linear();
    if (const std::uint32_t offset = linear - colour_start; offset < 2 * colour_memory_.size()) {
        return colour_memory_.data() + offset / 2;
    }
    if (const std::uint32_t offset = linear - monochrome_start;
        offset < 2 * monochrome_memory_.size()) {
        return monochrome_memory_.data() + offset / 2;
    }
    return nullptr;
}

std::uint16_t Emulated_pc::read_video(Far_address address) {
    const std::uint16_t* cell = cell_for(address);
    return cell == nullptr ? 0xFFFF : *cell;
}

void Emulated_pc::write_video(Far_address address, std::uint16_t cell) {
    if (std::uint16_t* target = cell_for(address)) {
        *target = cell;
        // Counts only writes that land through this call; teletype, scrolling and mode setting
        // change cells without being counted.
        ++cells_written_;
    }
}

std::span<std::uint16_t, screen_cells> Emulated_pc::active_cells() {
    if (mode_ == monochrome_mode) {
        return std::span<std::uint16_t, screen_cells>(monochrome_memory_.data(), screen_cells);
    }
    return std::span<std::uint16_t, screen_cells>(colour_memory_.data(), screen_cells);
}

std::span<const std::uint16_t, screen_cells> Emulated_pc::shown_cells() const {
    return cells_at(mode_ == monochrome_mode ? monochrome_video_memory : colour_video_memory);
}

std::span<const std::uint16_t, screen_cells> Emulated_pc::cells_at(Far_address base) const {
    // The two arrays differ in size, so both become spans of run-time length before one is chosen.
    // A base other than the monochrome one gives the colour memory.
    const auto& memory = base == monochrome_video_memory
                             ? std::span<const std::uint16_t>(monochrome_memory_)
                             : std::span<const std::uint16_t>(colour_memory_);
    return std::span<const std::uint16_t, screen_cells>(memory.data(), screen_cells);
}

}  // namespace fenmoor
