// The old PC in a browser page. It always reports an 80 by 25 colour display (a reader who
// prefers monochrome gets it from the page's drawing). The reader's own files live in a folder
// the page keeps in the browser's storage; the work's files (the story file) come from a folder
// of their own, read only, so that filling the kept folder from storage can never remove them. A
// name is looked for among the work's files first, then among the saves. Before each key wait
// the cells that changed since the last wait go to the page; a key already pressed is taken at
// once, and so is a press on the screen. A save is written through to storage when its file is
// closed, after the file is in place.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_files.hpp"
#include "platform/emulated_pc.hpp"
#include "platform/web/page.hpp"

namespace fenmoor {

struct Web_folders {
    std::string saves;  // the reader's working folder: colours and bookmarks
    std::string work;   // the work's own files, read only: the story file
};

class Web_pc : public Emulated_pc {
  public:
    // `saves_kept` is false when the browser offers no lasting storage: the reader then runs
    // from memory, and a save fails as on a disk that cannot be written, with the reader's own
    // report. Leftovers of a save cut short in an earlier visit are removed from the saves folder.
    Web_pc(Page& page, Web_folders folders, bool saves_kept);

    int file_exists(const char* name) override;
    int open_for_reading(const char* name) override;
    int open_for_writing(const char* name) override;
    int read_file(int handle, void* buffer, std::uint16_t count) override;
    int write_file(int handle, const void* buffer, std::uint16_t count) override;
    int close_file(int handle) override;
    std::int32_t file_length(int handle) override;
    // The saves' storage is this page's own copy while it runs, so there is no other reader to
    // take turns with, and a lock file would only be written through to storage.
    int lock_file(const char*) override { return -1; }

    Key_or_press read_key_or_press() override;
    void display_hint(const Display_hint& hint) override;

  protected:
    [[noreturn]] void end_process(int status) override;

  private:
    void present();
    static bool is_work_handle(int handle);

    Page& page_;
    Dos_files work_files_;
    bool saves_kept_;
    std::vector<int> saves_being_written_;  // handles opened for writing, not closed yet
    std::array<std::uint16_t, screen_cells> presented_{};
    bool presented_once_ = false;
};

}  // namespace fenmoor
