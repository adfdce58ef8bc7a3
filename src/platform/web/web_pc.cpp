#include "platform/web/web_pc.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace fenmoor {
namespace {

// Handles of the work's files are moved past any handle the saves folder gives out.
constexpr int work_handle_base = 1 << 20;

}  // namespace

Web_pc::Web_pc(Page& page, Web_folders folders, bool saves_kept)
    : Emulated_pc(colour_display, folders.saves),
      page_(page),
      work_files_(folders.work),
      saves_kept_(saves_kept) {}

bool Web_pc::is_work_handle(int handle) {
    return handle >= work_handle_base;
}

int Web_pc::file_exists(const char* name) {
    return work_files_.exists(name) == 0 ? 0 : Emulated_pc::file_exists(name);
}

int Web_pc::open_for_reading(const char* name) {
    if (work_files_.exists(name) == 0) {
        int handle = work_files_.open_for_reading(name);
        return handle < 0 ? -1 : handle + work_handle_base;
    }
    return Emulated_pc::open_for_reading(name);
}

int Web_pc::open_for_writing(const char* name) {
    if (!saves_kept_ || work_files_.exists(name) == 0) {
        return -1;
    }
    int handle = Emulated_pc::open_for_writing(name);
    if (handle >= 0) {
        saves_being_written_.push_back(handle);
    }
    return handle;
}

int Web_pc::read_file(int handle, void* buffer, std::uint16_t count) {
    return is_work_handle(handle) ? work_files_.read(handle - work_handle_base, buffer, count)
                                  : Emulated_pc::read_file(handle, buffer, count);
}

int Web_pc::write_file(int handle, const void* buffer, std::uint16_t count) {
    return is_work_handle(handle) ? -1 : Emulated_pc::write_file(handle, buffer, count);
}

int Web_pc::close_file(int handle) {
    if (is_work_handle(handle)) {
        return work_files_.close(handle - work_handle_base);
    }
    auto save = std::find(saves_being_written_.begin(), saves_being_written_.end(), handle);
    bool was_save = save != saves_being_written_.end();
    if (was_save) {
        saves_being_written_.erase(save);
    }
    int result = Emulated_pc::close_file(handle);
    // Only now is the new file in place under its own name; syncing any sooner would keep the
    // temporary file in storage and lose the save at the next visit.
    if (was_save && result == 0 && !page_.sync_files()) {
        return -1;
    }
    return result;
}

std::int32_t Web_pc::file_length(int handle) {
    return is_work_handle(handle) ? work_files_.length(handle - work_handle_base)
                                  : Emulated_pc::file_length(handle);
}

Key_or_press Web_pc::read_key_or_press() {
    if (std::optional<Key_or_press> next = page_.take_input()) {
        return *next;
    }
    present();
    return page_.wait_for_input();
}

void Web_pc::display_hint(const Display_hint& hint) {
    page_.describe(hint);
}

void Web_pc::present() {
    std::vector<Cell_change> changes;
    changes.reserve(screen_cells);
    auto cells = shown_cells();
    for (std::size_t index = 0; index < cells.size(); ++index) {
        if (!presented_once_ || cells[index] != presented_[index]) {
            changes.push_back({static_cast<std::uint16_t>(index), cells[index]});
            presented_[index] = cells[index];
        }
    }
    presented_once_ = true;
    page_.present(changes);
}

void Web_pc::end_process(int status) {
    present();
    page_.ended(status);
    std::abort();  // a page's ended never comes back
}

}  // namespace fenmoor
