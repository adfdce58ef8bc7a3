// The reading loop: one key or pointer press at a time, the doors of the page shown, stepped
// through and entered, back and home, and the overlays opened and closed.
#pragma once

#include <cstdint>

#include "seam/pointer.hpp"
#include "state/reader.hpp"

namespace fenmoor {

// The loop's own state for the page being read.
struct Door_selection {
    std::int16_t selection_active = 0;  // 1 while one door is drawn in selected_attr
    std::int16_t selected_index = 0;    // which door of the page, from 0
};

class Reading_loop {
  public:
    explicit Reading_loop(Reader& reader) : reader_(reader) {}

    // Reads keys for ever; the program ends in the quit sequence.
    [[noreturn]] void run();
    // Reads and acts on one key (two bytes for an extended key) or one pointer press.
    void take_key();

    const Door_selection& selection() const { return selection_; }

  private:
    void take_plain_key(std::uint8_t key);
    void take_extended_key(std::uint8_t scan_code);
    void take_press(const Pointer_press& press);
    int door_at(int cell) const;
    void draw_door(int door, std::uint16_t attr);
    void draw_all_doors(std::uint16_t attr);
    void select_next_door();
    void show_or_conceal_doors();
    void enter_selected_door();
    void change_page(std::int16_t node);
    void after_overlay();

    Reader& reader_;
    Door_selection selection_;
};

[[noreturn]] void reading_loop(Reader& reader);

}  // namespace fenmoor
