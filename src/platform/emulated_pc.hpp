// The old PC as the front ends share it: text video memory for the colour and the monochrome
// adapter, the BIOS video state, the equipment word, the display status port, the console's
// teletype output, far memory and the DOS-like files. A front end adds the keyboard, process exit
// and whatever it does to show the screen.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/dos_files.hpp"
#include "seam/pc.hpp"

namespace fenmoor {

inline constexpr std::uint16_t blank_cell = 0x0720;

// The display the machine was started with: the equipment word's video bits (1 for 40 by 25
// colour, 2 for 80 by 25 colour, 3 for monochrome) and the video mode in force.
struct Display_adapter {
    std::uint8_t equipment_video = 2;
    std::uint8_t video_mode = 3;
};

inline constexpr Display_adapter colour_display{2, 3};
inline constexpr Display_adapter monochrome_display{3, 7};
inline constexpr Display_adapter forty_column_display{1, 1};

class Emulated_pc : public Pc {
  public:
    // Files in the folder `directory` ("" for the current one).
    Emulated_pc(Display_adapter adapter, std::string directory);
    // Files in the store given.
    Emulated_pc(Display_adapter adapter, std::unique_ptr<File_store> files);
    ~Emulated_pc() override;
    Emulated_pc(const Emulated_pc&) = delete;
    Emulated_pc& operator=(const Emulated_pc&) = delete;

    int file_exists(const char* name) override;
    int open_for_reading(const char* name) override;
    int open_for_writing(const char* name) override;
    int read_file(int handle, void* buffer, std::uint16_t count) override;
    int write_file(int handle, const void* buffer, std::uint16_t count) override;
    int close_file(int handle) override;
    std::int32_t file_length(int handle) override;
    int copy_file(const char* name, const char* copy) override;
    void remove_unfinished_saves(const char* name) override;
    int lock_file(const char* name) override;
    void unlock_file(int lock) override;

    std::uint8_t* allocate_far(std::uint16_t size) override;
    void release_far(std::uint8_t* block) override;

    // Writes as the BIOS teletype does, onto the screen at the cursor.
    void console_write(const char* text) override;

    void bios_set_video_mode(std::uint8_t mode) override;
    void bios_set_cursor(std::uint8_t page, std::uint8_t row, std::uint8_t column) override;
    void bios_scroll_up(std::uint8_t lines, std::uint8_t fill_attribute, std::uint8_t top,
                        std::uint8_t left, std::uint8_t bottom, std::uint8_t right) override;
    std::uint8_t bios_get_video_mode() override;
    std::uint16_t bios_equipment_word() override;

    std::uint8_t read_port(std::uint16_t port) override;
    std::uint16_t read_video(Far_address address) override;
    void write_video(Far_address address, std::uint16_t cell) override;

    // --- What a front end or a test looks at ---------------------------------------------
    std::uint8_t video_mode() const { return mode_; }
    // The 2000 cells the display shows: monochrome memory in mode 7, colour memory otherwise.
    std::span<const std::uint16_t, screen_cells> shown_cells() const;
    std::span<const std::uint16_t, screen_cells> cells_at(Far_address base) const;
    int cursor_row() const { return cursor_row_; }
    int cursor_column() const { return cursor_column_; }
    bool cursor_hidden() const {
        return cursor_row_ >= screen_rows || cursor_column_ >= screen_columns;
    }
    // Completed waits for a retrace seen on the status port.
    std::uint64_t retrace_waits() const { return retrace_waits_; }
    std::uint64_t status_reads() const { return status_reads_; }
    std::uint64_t cells_written() const { return cells_written_; }
    int far_blocks_held() const { return static_cast<int>(far_blocks_.size()); }
    const std::vector<std::uint8_t>& mode_history() const { return mode_history_; }
    // The files whose last save failed, with why; a later save of the same file that succeeds
    // takes it off.
    const std::map<std::string, File_store::Save_failure>& failed_saves() const {
        return files_->failed_saves();
    }
    // One line for each of them, as standard error tells them when the program ends.
    std::string failed_saves_told() const;

  protected:
    File_store& files() { return *files_; }

  private:
    std::uint16_t* cell_for(Far_address address);
    std::span<std::uint16_t, screen_cells> active_cells();
    void teletype(char character);
    void line_feed();

    Display_adapter adapter_;
    std::uint8_t mode_;
    std::array<std::uint16_t, 0x4000 / 2> colour_memory_{};      // 16 KB at B800:0000
    std::array<std::uint16_t, 0x1000 / 2> monochrome_memory_{};  // 4 KB at B000:0000
    int cursor_row_ = 0;
    int cursor_column_ = 0;
    int parked_column_ = 0;  // where text goes on the bottom row while the cursor is parked
    bool retrace_bit_ = false;
    bool last_status_bit_ = true;
    std::uint64_t retrace_waits_ = 0;
    std::uint64_t status_reads_ = 0;
    std::uint64_t cells_written_ = 0;
    std::vector<std::uint8_t*> far_blocks_;
    std::vector<std::uint8_t> mode_history_;
    std::unique_ptr<File_store> files_;
};

}  // namespace fenmoor
