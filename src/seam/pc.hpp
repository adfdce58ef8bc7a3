// Everything the reader asks of the machine it runs on: DOS-like files, one far allocation, the
// console, the keyboard and the pointing device, process exit, the BIOS video and equipment
// services, the display status port and text video memory. The core reaches the machine through
// this class and nothing else; each front end supplies one implementation.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "seam/display_hint.hpp"
#include "seam/exit_status.hpp"
#include "seam/far_address.hpp"
#include "seam/pointer.hpp"

namespace fenmoor {

// The largest block allocate_far gives.
inline constexpr std::uint16_t largest_far_block = 65280;

class Pc {
  public:
    virtual ~Pc() = default;

    // --- Files, by bare name in the current directory -------------------------------------
    // Every name is a plain file name ("reed.cfg"), never a path.

    // 0 when the file exists, -1 when it does not. Opens nothing. A file that cannot even be
    // looked at counts as existing: its open then fails and is told.
    virtual int file_exists(const char* name) = 0;
    // Opens for reading, binary. A handle of 0 or more, or -1 on failure.
    virtual int open_for_reading(const char* name) = 0;
    // Opens for writing only, binary, created if absent and truncated if present, as an ordinary
    // file. A handle of 0 or more, or -1 on failure. What is written replaces the old file only
    // when the handle is closed successfully, so a failed save never destroys the earlier file.
    // A file the user may not write is not replaced: the open fails.
    virtual int open_for_writing(const char* name) = 0;
    // The count of bytes read (0 at the end of the file), or -1 on failure.
    virtual int read_file(int handle, void* buffer, std::uint16_t count) = 0;
    // The count of bytes written, or -1 on failure. Writing fewer bytes than asked is a failure.
    virtual int write_file(int handle, const void* buffer, std::uint16_t count) = 0;
    // 0 on success, -1 on failure. The handle is gone either way. For a file opened for writing,
    // 0 only when the new file is in place: after a failed write the close fails too.
    virtual int close_file(int handle) = 0;
    // Length of an open file in bytes, or -1 when it cannot be had.
    virtual std::int32_t file_length(int handle) = 0;
    // Makes the file `copy` hold what the file `name` holds now, replacing an earlier `copy`;
    // `name` is left as it is. 0 on success, -1 on failure.
    virtual int copy_file(const char* name, const char* copy) = 0;
    // Takes turns with other readers started in the same folder at reading and replacing the
    // file `name`: an exclusive lock, held until unlock_file. A lock of 0 or more, or -1 when
    // none can be had; the caller then goes on without it. Held only over file calls, never
    // over a wait for a key.
    virtual int lock_file(const char* name) = 0;
    virtual void unlock_file(int lock) = 0;
    // Removes what saves of the file `name` left behind when a run was ended in the middle of
    // one. Tells nothing; what cannot be removed stays.
    virtual void remove_unfinished_saves(const char* name) = 0;

    // --- Memory --------------------------------------------------------------------------
    // One far block of up to largest_far_block bytes; null on failure.
    virtual std::uint8_t* allocate_far(std::uint16_t size) = 0;
    virtual void release_far(std::uint8_t* block) = 0;

    // --- Console and process ---------------------------------------------------------------
    // Writes text to standard output at the console's cursor.
    virtual void console_write(const char* text) = 0;
    // Waits for one key byte, without echo. An extended key gives a prefix byte (0x00 or 0xE0)
    // on one call and its scan code on the next. Everything drawn so far is shown before the
    // wait begins. A pointer press that came before the key is dropped.
    std::uint8_t read_key() {
        for (;;) {
            Key_or_press next = read_key_or_press();
            if (!next.is_press) {
                return next.key;
            }
        }
    }
    // The same wait, ended by a key byte or a pointer press, whichever came first: presses wait
    // in line with the keys, in the order they came. After a prefix byte, read_key gives the
    // scan code. A machine without a pointing device gives only keys.
    virtual Key_or_press read_key_or_press() = 0;
    // Ends the process with this status (exit_status.hpp), standard output flushed first.
    [[noreturn]] void exit_program(int status) {
        end_process(status);
        std::abort();  // a front end's end_process never comes back
    }

    // --- BIOS video (interrupt 10h) and equipment list (interrupt 11h) ------------------------
    virtual void bios_set_video_mode(std::uint8_t mode) = 0;  // 00h
    virtual void bios_set_cursor(std::uint8_t page, std::uint8_t row,
                                 std::uint8_t column) = 0;  // 02h
    // 06h: scrolls the window up by `lines`; 0 blanks the whole window. Rows and columns from 0.
    virtual void bios_scroll_up(std::uint8_t lines, std::uint8_t fill_attribute, std::uint8_t top,
                                std::uint8_t left, std::uint8_t bottom, std::uint8_t right) = 0;
    virtual std::uint8_t bios_get_video_mode() = 0;   // 0Fh, the mode byte
    virtual std::uint16_t bios_equipment_word() = 0;  // 11h

    // --- Ports and video memory ------------------------------------------------------------
    virtual std::uint8_t read_port(std::uint16_t port) = 0;
    // One 16-bit cell of text video memory: character in the low byte, attribute in the high.
    virtual std::uint16_t read_video(Far_address address) = 0;
    virtual void write_video(Far_address address, std::uint16_t cell) = 0;

    // --- What the screen means --------------------------------------------------------------
    // Told after the screen changes, for a machine that says it another way (display_hint.hpp);
    // a machine that only shows cells ignores it.
    virtual void display_hint(const Display_hint& hint) = 0;

  protected:
    // Ends the process (or, for tests, the run) with this status; never returns.
    virtual void end_process(int status) = 0;
};

}  // namespace fenmoor
