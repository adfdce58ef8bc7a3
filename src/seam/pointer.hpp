// A press of the pointing device's button at a cell of the screen, as the device's driver reports
// it, and what one wait for input gives: a key byte or such a press.
#pragma once

#include <cstdint>

#include "seam/far_address.hpp"

namespace fenmoor {

// The buttons, numbered as the driver numbers them.
inline constexpr std::uint8_t left_button = 0;  // also a touch or a pen on the screen
inline constexpr std::uint8_t right_button = 1;
inline constexpr std::uint8_t middle_button = 2;

struct Pointer_press {
    std::uint8_t row = 1;     // 1 to 25
    std::uint8_t column = 1;  // 1 to 80
    std::uint8_t button = left_button;

    bool operator==(const Pointer_press&) const = default;

    // A press by the reading button on a cell of the 80 by 25 screen; any other means nothing.
    constexpr bool is_reading_press() const {
        return button == left_button && row >= 1 && row <= screen_rows && column >= 1 &&
               column <= screen_columns;
    }
    // The cell pressed, counted row by row from 0.
    constexpr int cell() const { return (row - 1) * screen_columns + (column - 1); }
};

struct Key_or_press {
    bool is_press = false;
    std::uint8_t key = 0;  // when !is_press
    Pointer_press press;   // when is_press

    static constexpr Key_or_press of_key(std::uint8_t key) { return {false, key, {}}; }
    static constexpr Key_or_press of_press(Pointer_press press) { return {true, 0, press}; }
};

}  // namespace fenmoor
