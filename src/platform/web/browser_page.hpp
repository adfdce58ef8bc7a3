// The page the web machine runs in: the page script's screen, keys and storage, reached through
// the WebAssembly toolchain. Only the browser build has it.
#pragma once

#include "platform/web/page.hpp"

namespace fenmoor {

// Where the page script puts the reader's files before the program starts: the kept folder,
// filled from the browser's storage, and the work's folder, holding the story file.
inline constexpr char browser_saves_folder[] = "/saves";
inline constexpr char browser_work_folder[] = "/work";

class Browser_page : public Page {
  public:
    void present(std::span<const Cell_change> changes) override;
    std::optional<Key_or_press> take_input() override;
    Key_or_press wait_for_input() override;
    void describe(const Display_hint& hint) override;
    bool sync_files() override;
    [[noreturn]] void ended(int status) override;

    // True when the kept folder is backed by the browser's storage; false when the browser has
    // none to give (a private window, storage switched off), and the reader runs from memory.
    bool keeps_files() const;
};

}  // namespace fenmoor
