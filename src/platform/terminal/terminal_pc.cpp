/*
 * Shows an emulated PC's cells on the terminal at standard output and turns the bytes from
 * standard input into its key bytes and pointer presses. The first video operation or key read
 * takes the screen through terminal_guard, and screen_ moves one way from untouched to taken to
 * given_back. Video operations only change the emulated cells; read_key_or_press() sends them to
 * the terminal through present() before it waits. wait_for_input() feeds the bytes to keys_, and
 * the loop in read_key_or_press() draws keys from there until one counts. The stop and resize
 * signals reach that loop as flags, which make it measure the window again and redraw it whole.
 */
#include "platform/terminal/terminal_pc.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/terminal/size_notice.hpp"
#include "platform/terminal/terminal_guard.hpp"
#include "platform/terminal/window_request.hpp"
#include "seam/exit_status.hpp"

namespace fenmoor {
namespace {

// How long a terminal is given to grow its window when asked, looked at this often: those that
// do it answer within a few frames.
constexpr int room_wait_milliseconds = 500;
constexpr int room_look_milliseconds = 10;

// Monotonic, so that setting the system's clock neither stretches nor cuts the key deadlines
// measured against it. Fractions are dropped: 2 s and 345678901 ns give 2345.
Key_translation::Milliseconds now() {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<Key_translation::Milliseconds>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

// Goes on after a partial write or a signal until everything is taken, so it waits as long as a
// slow terminal does; terminal_guard::write_bounded is the one that gives up. Empty text writes
// nothing.
void write_all(const std::string& text) {
    const char* bytes = text.data();
    std::size_t length = text.size();
    while (length > 0) {
        ssize_t written = ::write(STDOUT_FILENO, bytes, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;  // the terminal is gone; the key wait finds out
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

}  // namespace

Terminal_pc::Terminal_pc(std::string directory, Pointer_use pointer)
    : Terminal_pc(probe_terminal(), std::move(directory), pointer) {}

// The base is built before the members, so it reads `facts` and `directory` while both are still
// whole; writer_ comes after facts_ and must read the member, since the parameter has been moved
// from by then.
Terminal_pc::Terminal_pc(Terminal_facts facts, std::string directory, Pointer_use pointer)
    : Emulated_pc(adapter_for(facts), directory),
      facts_(std::move(facts)),
      writer_(facts_.strings, palette_for(facts_), facts_.unicode),
      hint_(std::move(directory)) {
    if (!facts_.addressable) {
        std::fputs(
            "fenmoor: this terminal cannot be used (is TERM set right?)\n"
            "To read line by line, for a screen reader or a script: fenmoor --plain\n",
            stderr);
        std::fflush(stdout);
        std::exit(exit_display);
    }
    if (pointer == Pointer_use::reported) {
        // Given back wherever the rest of the screen is, by the guard, on every way out.
        facts_.enter_text += facts_.pointer_on;
        // Put in front, so that the pointer's reports are switched off before the rest of the
        // leaving text is written.
        facts_.leave_text = facts_.pointer_off + facts_.leave_text;
    }
    terminal_guard::install(STDIN_FILENO, facts_.enter_text, facts_.leave_text);
    keys_ = Key_translation(facts_.unicode, terminal_guard::suspend_character());
}

Terminal_pc::~Terminal_pc() {
    give_back_screen();
}

// --- Taking and giving back the screen ----------------------------------------------------------

void Terminal_pc::touch_screen() {
    if (screen_ != Screen::untouched) {
        return;
    }
    // Messages still in stdio's buffer would otherwise come out after the guard's direct write, on
    // top of the taken screen.
    std::fflush(stdout);
    terminal_guard::take_screen();
    screen_ = Screen::taken;
    // The probed size stands in case the window cannot be measured: look_at_window() keeps the old
    // values then.
    window_columns_ = facts_.width;
    window_rows_ = facts_.height;
    look_at_window();
    ask_for_room();
}

// Looks at the window after each 10 ms pause, at most 50 times, and stops as soon as the picture
// fits. A window that changed without growing enough still has its old size recorded for the end.
void Terminal_pc::ask_for_room() {
    const Window_size old_size{window_columns_, window_rows_};
    std::optional<Window_size> wanted = room_to_ask_for(old_size);
    if (!wanted) {
        return;
    }
    write_all(window_size_request(*wanted));
    // Keys typed meanwhile stay in the terminal's queue for the key wait.
    for (int waited = 0; waited < room_wait_milliseconds && !writer_.picture_fits();
         waited += room_look_milliseconds) {
        timespec pause{0, room_look_milliseconds * 1000000L};
        nanosleep(&pause, nullptr);
        look_at_window();
    }
    const Window_size new_size{window_columns_, window_rows_};
    if (new_size != old_size) {
        terminal_guard::give_back_size_at_the_end(window_size_request(old_size), new_size.columns,
                                                  new_size.rows);
    }
}

// Works only from the taken state, so the destructor does nothing more after end_process() has
// been here.
void Terminal_pc::give_back_screen() {
    if (screen_ != Screen::taken) {
        return;
    }
    terminal_guard::give_back_screen();
    screen_ = Screen::given_back;
}

void Terminal_pc::end_process(int status) {
    // No stop, break or resize from here on: the screen is not taken again, and the terminal is
    // not left half given back.
    terminal_guard::begin_way_out();
    // Comes before the messages, so that they land on the user's own screen and not on the one
    // about to vanish.
    give_back_screen();
    std::fflush(stdout);
    hint_.write_if_missing();
    if (status == exit_save_failed) {
        const std::string lines = failed_saves_told();
        terminal_guard::write_bounded(STDERR_FILENO, lines.data(), lines.size());
    }
    terminal_guard::way_out_told();
    std::exit(status);
}

void Terminal_pc::end_of_input() {
    // The qualified name keeps to this class's way out even where a derived class overrides it.
    // Callers rely on its not returning: wait_for_input() has no other exit after a failed poll.
    Terminal_pc::end_process(failed_saves().empty() ? exit_input_lost : exit_save_failed);
}

int Terminal_pc::open_for_reading(const char* name) {
    int handle = Emulated_pc::open_for_reading(name);
    hint_.opened(name, handle);
    return handle;
}

// --- Video operations that touch the screen -----------------------------------------------------

void Terminal_pc::bios_set_video_mode(std::uint8_t mode) {
    touch_screen();
    Emulated_pc::bios_set_video_mode(mode);
}

void Terminal_pc::bios_set_cursor(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
    touch_screen();
    Emulated_pc::bios_set_cursor(page, row, column);
}

void Terminal_pc::bios_scroll_up(std::uint8_t lines, std::uint8_t fill_attribute, std::uint8_t top,
                                 std::uint8_t left, std::uint8_t bottom, std::uint8_t right) {
    touch_screen();
    Emulated_pc::bios_scroll_up(lines, fill_attribute, top, left, bottom, right);
}

void Terminal_pc::write_video(Far_address address, std::uint16_t cell) {
    touch_screen();
    Emulated_pc::write_video(address, cell);
}

void Terminal_pc::console_write(const char* text) {
    // Before the screen is taken and again after it is given back, text goes to stdio;
    // end_process() flushes what is left there.
    if (screen_ == Screen::taken) {
        Emulated_pc::console_write(text);
    } else {
        std::fputs(text, stdout);
    }
}

// --- Keys ---------------------------------------------------------------------------------------

Key_or_press Terminal_pc::read_key_or_press() {
    if (pending_key_) {
        std::uint8_t scan_code = *pending_key_;
        pending_key_.reset();
        return Key_or_press::of_key(scan_code);
    }
    touch_screen();
    sigset_t interrupting = terminal_guard::interrupting_signals();
    sigset_t waiting_mask;
    // The mask from before is kept for two uses: ppoll puts it in force for the length of the wait
    // only, and it is restored when the key is found.
    sigprocmask(SIG_BLOCK, &interrupting, &waiting_mask);
    Pc_key_bytes key;
    std::optional<Pointer_press> press;
    while (key.count == 0 && !press) {
        if (terminal_guard::take_continued()) {
            suspended_ = false;  // back from Ctrl-Z: the shell had the terminal meanwhile
            look_at_window();
        }
        if (terminal_guard::take_resized()) {
            look_at_window();
        }
        // The `continue` below empties keys_ before anything is drawn, so several keys that came
        // together cost one drawing at most. A key that yields no bytes, or a press outside the
        // picture, leaves the loop running.
        if (std::optional<Terminal_key> next = keys_.next_key()) {
            if (next->kind == Terminal_key::Kind::redraw) {
                redraw_whole_ = true;
            } else if (next->kind == Terminal_key::Kind::suspend) {
                terminal_guard::suspend();  // the stop comes in the wait
                suspended_ = true;
            } else if (next->kind == Terminal_key::Kind::pointer_press) {
                if (!suspended_) {
                    press = writer_.press_in_picture(next->row, next->column);
                }
            } else if (writer_.picture_fits() && !suspended_) {
                key = next->pc;
            }
            continue;  // a key pressed while the picture cannot be seen is dropped
        }
        // After suspend() the terminal is the shell's until take_continued() reports the return;
        // drawing now would write over it.
        if (!suspended_) {
            present();
        }
        wait_for_input(waiting_mask);
    }
    sigprocmask(SIG_SETMASK, &waiting_mask, nullptr);
    if (press) {
        return Key_or_press::of_press(*press);
    }
    // A key of two bytes is handed out over two calls: for 0 then 72 this call returns 0, and the
    // next returns 72 at once from pending_key_, without drawing or waiting.
    if (key.count == 2) {
        pending_key_ = key.bytes[1];
    }
    return Key_or_press::of_key(key.bytes[0]);
}

void Terminal_pc::wait_for_input(const sigset_t& waiting_mask) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    timespec timeout{};
    timespec* limit = nullptr;
    // Without a deadline `limit` stays null and the wait has no end. A deadline already past
    // counts as 0, which polls once; a negative time would make ppoll fail and so end the program.
    // With 1250 ms left the timeout is 1 s and 250000000 ns.
    if (std::optional<Key_translation::Milliseconds> deadline = keys_.deadline()) {
        Key_translation::Milliseconds left =
            std::max<Key_translation::Milliseconds>(0, *deadline - now());
        timeout.tv_sec = static_cast<time_t>(left / 1000);
        timeout.tv_nsec = static_cast<long>(left % 1000) * 1000000;
        limit = &timeout;
    }
    int ready = ppoll(&input, 1, limit, &waiting_mask);
    if (ready < 0) {
        if (errno == EINTR) {
            return;  // a stop, a resize or another signal: never the end of input
        }
        end_of_input();
    }
    Key_translation::Milliseconds arrived = now();
    // Told after a timeout as well as before new bytes are pushed, so that keys_ knows the time
    // before it sees them.
    keys_.time_passed(arrived);
    if (ready == 0) {
        return;
    }
    // Looked at before a hang-up, since both can be reported together: bytes still queued are read
    // first, and the end is met on a later wait.
    if ((input.revents & POLLIN) != 0) {
        std::array<std::uint8_t, 256> bytes{};
        ssize_t got = ::read(STDIN_FILENO, bytes.data(), bytes.size());
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            return;
        }
        if (got <= 0) {
            end_of_input();  // the end of the input, or an I/O error: the terminal is gone
        }
        for (ssize_t at = 0; at < got; ++at) {
            keys_.push(bytes[static_cast<std::size_t>(at)], arrived);
        }
        return;
    }
    end_of_input();  // hung up, or no longer a terminal
}

// --- Drawing ------------------------------------------------------------------------------------

void Terminal_pc::look_at_window() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        window_columns_ = size.ws_col;
        window_rows_ = size.ws_row;
    }
    writer_.set_window(window_columns_, window_rows_);
    // Set even when the size is unchanged, because after a stop the shell may have written over
    // the picture.
    redraw_whole_ = true;
}

// The notice is written once and again only after the window is looked at. Since it replaces the
// picture, the first drawing after it must be whole; otherwise only the changes are sent.
void Terminal_pc::present() {
    std::string bytes;
    if (!writer_.picture_fits()) {
        if (redraw_whole_ || !notice_shown_) {
            bytes = writer_.notice(size_notice(window_columns_, window_rows_));
            notice_shown_ = true;
            redraw_whole_ = false;
        }
    } else if (redraw_whole_ || notice_shown_) {
        bytes = writer_.redraw(shown_cells());
        redraw_whole_ = false;
        notice_shown_ = false;
    } else {
        bytes = writer_.update(shown_cells());
    }
    write_all(bytes);
}

}  // namespace fenmoor
