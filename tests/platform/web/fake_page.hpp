// A page for the web machine in tests: key presses and presses on the screen from a script, the
// cells it was given kept as the picture a browser would show, and a count of every call.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/emulated_pc.hpp"
#include "platform/web/page.hpp"

namespace fenmoor::testing {

struct Page_ended {
    int status;
};
// The machine waited for a key after the script's last press.
struct Presses_ran_out {};

class Fake_page : public Page {
  public:
    // One key press, delivered when the machine next waits: its bytes (one, or a prefix and a
    // scan code) arrive together, as the browser's key event gives them.
    void press(const std::string& bytes) { presses_.push_back({bytes, {}}); }
    // A tap or click on the screen's cell, delivered when the machine next waits.
    void tap(Pointer_press press) { presses_.push_back({"", press}); }
    // Bytes pressed before the machine looks again, taken without a wait.
    void press_ahead(const std::string& bytes) {
        for (char byte : bytes) {
            held_.push_back(Key_or_press::of_key(static_cast<std::uint8_t>(byte)));
        }
    }
    // A tap held before the machine looks again, as one that came while the page was drawn.
    void tap_ahead(Pointer_press press) { held_.push_back(Key_or_press::of_press(press)); }

    void present(std::span<const Cell_change> changes) override {
        for (const Cell_change& change : changes) {
            picture[change.index] = change.cell;
        }
        change_counts.push_back(changes.size());
    }

    std::optional<Key_or_press> take_input() override {
        if (held_.empty()) {
            return std::nullopt;
        }
        Key_or_press next = held_.front();
        held_.pop_front();
        return next;
    }

    Key_or_press wait_for_input() override {
        ++waits;
        if (on_wait) {
            on_wait();
        }
        if (presses_.empty()) {
            throw Presses_ran_out{};
        }
        Scripted next = presses_.front();
        presses_.pop_front();
        if (next.bytes.empty()) {
            return Key_or_press::of_press(next.tap);
        }
        press_ahead(next.bytes.substr(1));
        return Key_or_press::of_key(static_cast<std::uint8_t>(next.bytes.front()));
    }

    void describe(const Display_hint& hint) override {
        Told told{hint.shown,
                  hint.title,
                  hint.page_text != nullptr,
                  hint.image != nullptr,
                  {},
                  {},
                  hint.selected,
                  hint.prompt,
                  hint.answers};
        for (int door = 0; door < hint.door_count; ++door) {
            told.doors.emplace_back(hint.doors[static_cast<std::size_t>(door)].word);
        }
        for (int line = 0; line < hint.line_count; ++line) {
            told.lines.emplace_back(hint.lines[static_cast<std::size_t>(line)]);
        }
        hints.push_back(told);
    }

    bool sync_files() override {
        ++syncs;
        if (on_sync) {
            on_sync();
        }
        return sync_succeeds;
    }

    [[noreturn]] void ended(int status) override { throw Page_ended{status}; }

    // What the page shows: every cell as last presented; 0 where nothing was drawn yet.
    std::array<std::uint16_t, screen_cells> picture{};
    // What each display hint said, oldest first, its texts copied.
    struct Told {
        Shown shown;
        std::string title;
        bool has_page_text;
        bool has_image;
        std::vector<std::string> doors;
        std::vector<std::string> lines;
        int selected;
        std::string prompt;
        std::string answers;
    };
    std::vector<Told> hints;
    std::vector<std::size_t> change_counts;  // the cells sent with each present
    int waits = 0;
    int syncs = 0;
    bool sync_succeeds = true;
    std::function<void()> on_wait;
    std::function<void()> on_sync;

  private:
    struct Scripted {
        std::string bytes;  // a key's bytes, or none for a tap
        Pointer_press tap;
    };
    std::deque<Scripted> presses_;
    std::deque<Key_or_press> held_;
};

}  // namespace fenmoor::testing
