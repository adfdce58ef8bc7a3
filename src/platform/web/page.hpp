// What the web machine asks of the page it runs in. The page only draws cells and forwards key
// bytes and pointer presses; what a key, a press or a cell means stays on the machine's side. The
// tests put a fake page here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "seam/display_hint.hpp"
#include "seam/pointer.hpp"

namespace fenmoor {

// One cell the page is to show anew: its place (row * 80 + column, both from 0) and its cell
// word, character in the low byte and attribute in the high byte.
struct Cell_change {
    std::uint16_t index;
    std::uint16_t cell;
};

class Page {
  public:
    virtual ~Page() = default;

    // Shows these cells; every other cell stays as the page shows it.
    virtual void present(std::span<const Cell_change> changes) = 0;
    // A key byte or pointer press the page holds already, without waiting; none when nothing
    // came. Keys and presses are held in the order they came.
    virtual std::optional<Key_or_press> take_input() = 0;
    // Waits until the reader presses a key or presses on the screen, and gives the key's first
    // byte or the press.
    virtual Key_or_press wait_for_input() = 0;
    // Keeps the document beside the picture up to date: what the screen now means, as the
    // reader told it. The hint's texts last only for the call.
    virtual void describe(const Display_hint& hint) = 0;
    // Writes the save folder through to the browser's lasting storage; false when that failed.
    virtual bool sync_files() = 0;
    // The reader has ended with `status`: the page keeps the last screen and offers to begin
    // again. Never comes back.
    [[noreturn]] virtual void ended(int status) = 0;
};

}  // namespace fenmoor
