// The whole reader on the headless machine (its files in memory): start-up on any story, colour
// and bookmark file, display and one injected fault, then any keys and pointer presses. Between the
// keys of the reading loop it checks that the screen is the real page (with only its doors drawn
// over it), that the files in the folder have their sizes and formats, that no bookmarks an earlier
// run saved were lost, that a save that failed left its file exactly as it was, that a load brought
// in exactly the file's bookmarks, and that nothing but the reader's files is ever left; and that
// the run ends with the exit status of what happened, the start-up video mode given back at a
// quit.
#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "aids/bookmark_file.hpp"
#include "aids/colour_file.hpp"
#include "fuzz_check.hpp"
#include "page/page_decoder.hpp"
#include "page/show_page.hpp"
#include "reader/reading_loop.hpp"
#include "reader/startup.hpp"
#include "reader_input.hpp"
#include "state/story_tables.hpp"

namespace {

using namespace fenmoor;
using fuzz::check;

constexpr std::size_t most_keys = 4096;

const std::string& built_story() {
    static const std::string bytes = [] {
        std::ifstream in(FENMOOR_STORY_FILE, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }();
    return bytes;
}

// Every page of the work as the real story file gives it.
const std::array<Page_text, node_total>& real_pages() {
    static const std::array<Page_text, node_total> pages = [] {
        std::array<Page_text, node_total> decoded{};
        const std::string& story = built_story();
        const std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(story.data()), story.size());
        for (int n = 0; n < node_total; ++n) {
            decode_page(bytes, node_table[n].text_offset, decoded[static_cast<std::size_t>(n)]);
        }
        return decoded;
    }();
    return pages;
}

// The bookmarks a load of `bytes` must give: the node indices of its first 12 bytes, in order.
std::array<std::uint8_t, bookmark_slots> loaded_from(const std::string& bytes) {
    std::array<std::uint8_t, bookmark_slots> slots;
    slots.fill(empty_slot);
    std::size_t used = 0;
    for (std::size_t at = 0; at < bytes.size() && at < slots.size(); ++at) {
        if (is_node_index(static_cast<std::uint8_t>(bytes[at]))) {
            slots[used++] = static_cast<std::uint8_t>(bytes[at]);
        }
    }
    return slots;
}

// The machine, watching what becomes of the bookmark file's load, counting saves, and checking
// at once that a save that fails leaves its file as it was.
class Watched_pc : public Headless_pc {
  public:
    using Headless_pc::Headless_pc;

    bool bookmark_load_failed = false;
    int saves_begun = 0;
    const Reader* reader = nullptr;

    int open_for_reading(const char* name) override {
        const int handle = Headless_pc::open_for_reading(name);
        // A load, and not a save reading the file back: that happens only once the run has
        // seen the file.
        if (std::string(name) == bookmark_file_name && reader != nullptr &&
            reader->bookmark_file_seen == 0) {
            bookmark_load_failed = bookmark_load_failed || handle < 0;
            bookmark_handle_ = handle;
            bookmark_read_whole_ = handle >= 0;
            bookmark_bytes_ = file_bytes(bookmark_file_name);
        }
        return handle;
    }
    int read_file(int handle, void* buffer, std::uint16_t count) override {
        const int got = Headless_pc::read_file(handle, buffer, count);
        if (handle == bookmark_handle_ && got < 0) {
            bookmark_load_failed = true;
            bookmark_read_whole_ = false;
        }
        return got;
    }
    int close_file(int handle) override {
        const int result = Headless_pc::close_file(handle);
        if (handle == bookmark_handle_) {
            bookmark_load_failed = bookmark_load_failed || result != 0;
            // A whole read, not followed by a save: a load, which the next key shows done.
            load_to_check_ = bookmark_read_whole_ && result == 0;
            bookmark_handle_ = -1;
        }
        auto save = saving_.find(handle);
        if (save != saving_.end()) {
            if (result != 0) {
                check(file_bytes(save->second) == before_[save->second],
                      "a save whose close failed leaves its file as it was");
            }
            saving_.erase(save);
        }
        return result;
    }
    int open_for_writing(const char* name) override {
        ++saves_begun;
        load_to_check_ = false;  // the file was read back by a save, not loaded
        const std::string before = file_bytes(name);
        const bool was_there = has_file(name);
        const int handle = Headless_pc::open_for_writing(name);
        if (handle < 0) {
            check(file_bytes(name) == before && has_file(name) == was_there,
                  "a save that cannot open leaves its file as it was");
        } else {
            saving_[handle] = name;
            before_[name] = before;
        }
        return handle;
    }
    int write_file(int handle, const void* buffer, std::uint16_t count) override {
        const int written = Headless_pc::write_file(handle, buffer, count);
        auto save = saving_.find(handle);
        if (save != saving_.end() && written < 0) {
            check(file_bytes(save->second) == before_[save->second],
                  "a save whose write failed leaves its file as it was");
        }
        return written;
    }
    int copy_file(const char* name, const char* copy) override {
        ++saves_begun;
        load_to_check_ = false;
        const std::string before = file_bytes(copy);
        const int result = Headless_pc::copy_file(name, copy);
        if (result != 0) {
            check(file_bytes(copy) == before, "a copy that failed leaves the old copy as it was");
        }
        return result;
    }
    Key_or_press read_key_or_press() override {
        if (load_to_check_ && reader != nullptr) {
            check(reader->bookmarks == loaded_from(bookmark_bytes_),
                  "the bookmarks loaded are the file's, in its order");
            load_to_check_ = false;
        }
        return Headless_pc::read_key_or_press();
    }

  private:
    int bookmark_handle_ = -1;
    bool bookmark_read_whole_ = false;
    bool load_to_check_ = false;
    std::string bookmark_bytes_;
    std::map<int, std::string> saving_;          // handles of saves, by the file they replace
    std::map<std::string, std::string> before_;  // each saved file as it was before its save
};

bool is_bookmark_file(const std::string& bytes) {
    if (bytes.size() != bookmark_slots) {
        return false;
    }
    std::size_t used = 0;
    while (used < bytes.size() && static_cast<std::uint8_t>(bytes[used]) < node_total) {
        ++used;
    }
    return bytes.find_first_not_of(static_cast<char>(empty_slot), used) == std::string::npos;
}

// The folder: every file whole and in its format, the bookmarks of an earlier run there or in
// the backup, and, once no save is running, nothing half-written.
enum class Saves { finished, maybe_running };

void check_files(const Watched_pc& pc, const fuzz::Reader_input& input, Saves saves) {
    static const std::set<std::string> the_readers_files = {
        story_file_name, colour_file_name, bookmark_file_name, bookmark_backup_name};
    for (const std::string& name : pc.file_names()) {
        check(saves == Saves::maybe_running || the_readers_files.count(name) != 0,
              "no file but the reader's own is left");
    }
    if (input.bookmark_file) {
        check(pc.has_file(bookmark_file_name), "bookmark.dat is never removed");
    }
    if (pc.has_file(bookmark_file_name)) {
        const std::string bytes = pc.file_bytes(bookmark_file_name);
        check(bytes == input.bookmark_file || is_bookmark_file(bytes),
              "bookmark.dat is the earlier file or 12 bytes of packed bookmarks");
        // Bookmarks that a failed load never brought in are kept in the backup.
        if (pc.bookmark_load_failed && bytes != input.bookmark_file) {
            check(pc.file_bytes(bookmark_backup_name) == input.bookmark_file,
                  "after a failed load, the earlier bookmark.dat is kept as bookmark.bak");
        }
    }
    if (pc.has_file(bookmark_backup_name)) {
        check(input.bookmark_file && pc.file_bytes(bookmark_backup_name) == *input.bookmark_file,
              "bookmark.bak holds the earlier bookmark.dat");
    }
    if (input.colour_file) {
        check(pc.has_file(colour_file_name), "reed.cfg is never removed");
    }
    if (pc.has_file(colour_file_name)) {
        const std::string bytes = pc.file_bytes(colour_file_name);
        check(bytes == input.colour_file || bytes.size() == 3,
              "reed.cfg is the earlier file or 3 bytes of colours");
    }
}

// The real page as show_page saves it in the text colour `attr`, the last one asked for kept.
const std::array<std::uint16_t, screen_cells>& saved_page(int node, std::uint16_t attr) {
    static std::array<std::uint16_t, screen_cells> cells{};
    static int cells_node = -1;
    static std::uint16_t cells_attr = 0;
    if (node != cells_node || attr != cells_attr) {
        const Page_text& page = real_pages()[static_cast<std::size_t>(node)];
        for (std::size_t cell = 0; cell < screen_cells; ++cell) {
            std::uint16_t cell_attr = attr;
            if (cell == 0 && page[0] == end_sign_byte) {
                cell_attr = end_sign_attribute(attr);
            }
            cells[cell] = static_cast<std::uint16_t>((cell_attr & 0xFF) << 8 | page[cell]);
        }
        cells_node = node;
        cells_attr = attr;
    }
    return cells;
}

// The reading loop's state between keys: the page being read is the real one, saved whole, and
// the screen shows it with at most its doors drawn over it.
void check_reading(const Watched_pc& pc, const Reader& reader) {
    check(reader.current_node >= 0 && reader.current_node < node_total, "a page of the work");
    const Node& node = node_table[reader.current_node];
    check(reader.current_text == node.text_offset, "current_text is the page's offset");
    check(reader.text_attr <= 0xFF && reader.door_attr <= 0xFF && reader.selected_attr <= 0xFF,
          "the colours are attributes");
    check(reader.colours_changed == 1 ||
              are_readable({static_cast<std::uint8_t>(reader.text_attr),
                            static_cast<std::uint8_t>(reader.door_attr),
                            static_cast<std::uint8_t>(reader.selected_attr)}),
          "until the reader changes them, the colours keep the text readable");
    int used = 0;
    while (used < bookmark_slots &&
           reader.bookmarks[static_cast<std::size_t>(used)] != empty_slot) {
        check(reader.bookmarks[static_cast<std::size_t>(used)] < node_total, "a bookmark's page");
        ++used;
    }
    for (int slot = used; slot < bookmark_slots; ++slot) {
        check(reader.bookmarks[static_cast<std::size_t>(slot)] == empty_slot,
              "the used bookmark slots come first");
    }
    check(reader.bookmark_count == used, "bookmark_count counts the used slots");

    check(std::equal(reader.screen_save.begin(), reader.screen_save.end(),
                     saved_page(reader.current_node, reader.text_attr).begin()),
          "the saved screen is the real page");

    const auto shown = pc.cells_at(reader.video_base);
    if (std::equal(shown.begin(), shown.end(), reader.screen_save.begin())) {
        return;  // nothing drawn over the page
    }
    std::array<bool, screen_cells> door_cell{};
    for (int door = 0; door < node.door_count; ++door) {
        const Door& place = node.doors[door];
        const std::string word = door_words[node.first_word + door];
        for (std::size_t k = 0; k < word.size(); ++k) {
            door_cell[static_cast<std::size_t>((place.row - 1) * 80 + place.col - 1) + k] = true;
        }
    }
    for (std::size_t cell = 0; cell < screen_cells; ++cell) {
        const std::uint16_t saved = reader.screen_save[cell];
        if (shown[cell] == saved) {
            continue;
        }
        const auto attr = static_cast<std::uint8_t>(shown[cell] >> 8);
        check(reader.doors_shown == 1 && door_cell[cell] &&
                  (shown[cell] & 0xFF) == (saved & 0xFF) &&
                  (attr == (reader.door_attr & 0xFF) || attr == (reader.selected_attr & 0xFF)),
              "the screen is the page, with only its doors drawn over it");
    }
}

// The keys, with a press of the pointer wherever the byte 0xFF stands: the two bytes after it
// give its row and column, off the screen as well, and its button.
void type_keys_and_presses(Headless_pc& pc, const std::string& keys) {
    constexpr std::uint8_t press_mark = 0xFF;
    for (std::size_t at = 0; at < keys.size(); ++at) {
        const auto byte = static_cast<std::uint8_t>(keys[at]);
        if (byte != press_mark || at + 2 >= keys.size()) {
            pc.type({byte});
            continue;
        }
        const auto row = static_cast<std::uint8_t>(keys[at + 1]);
        const auto column = static_cast<std::uint8_t>(keys[at + 2]);
        pc.press(row % (screen_rows + 2), column % (screen_columns + 2),
                 static_cast<std::uint8_t>(row / (screen_rows + 2) % 3));
        at += 2;
    }
}

Display_adapter adapter_of(fuzz::Display display) {
    switch (display) {
        case fuzz::Display::monochrome:
            return monochrome_display;
        case fuzz::Display::forty_columns:
            return forty_column_display;
        case fuzz::Display::colour_in_forty_column_mode:
            return Display_adapter{2, 1};
        case fuzz::Display::colour_in_black_and_white_mode:
            return Display_adapter{2, 2};
        case fuzz::Display::monochrome_bits_in_mode_2:
            return Display_adapter{3, 2};
        case fuzz::Display::monochrome_bits_in_mode_3:
            return Display_adapter{3, 3};
        case fuzz::Display::no_display_bits:
            return Display_adapter{0, 3};
        default:
            return colour_display;
    }
}

// A fault that can make a save fail: on opening, writing or closing a file the reader keeps, on
// keeping the earlier bookmarks as the backup, or on reading bookmark.dat back before it is
// replaced.
bool can_fail_a_save(const fuzz::Reader_input& input) {
    if (!input.fault || std::string(fuzz::fault_files[input.fault->file]) == story_file_name) {
        return false;
    }
    const File_operation operation = input.fault->operation;
    const bool bookmarks = std::string(fuzz::fault_files[input.fault->file]) == bookmark_file_name;
    return operation == File_operation::open_write || operation == File_operation::write ||
           operation == File_operation::close || operation == File_operation::copy ||
           (bookmarks &&
            (operation == File_operation::open_read || operation == File_operation::read));
}

// The built story, all the memory it needs and a display of 80 columns: start-up cannot fail.
bool start_up_must_pass(const fuzz::Reader_input& input) {
    const Display_adapter adapter = adapter_of(input.display);
    const bool story_fault =
        input.fault && std::string(fuzz::fault_files[input.fault->file]) == story_file_name;
    return !input.story && !input.allocation_fails && !story_fault && adapter.equipment_video >= 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader_input input = fuzz::decode({data, size});
    if (input.keys.size() > most_keys) {
        input.keys.resize(most_keys);
    }
    const Display_adapter adapter = adapter_of(input.display);
    Watched_pc pc(adapter);
    pc.put_file(story_file_name, input.story.value_or(built_story()));
    if (input.colour_file) {
        pc.put_file(colour_file_name, *input.colour_file);
    }
    if (input.bookmark_file) {
        pc.put_file(bookmark_file_name, *input.bookmark_file);
    }
    if (input.fault) {
        pc.fail(input.fault->operation, fuzz::fault_files[input.fault->file]);
    }
    if (input.allocation_fails) {
        pc.fail_allocation();
    }
    type_keys_and_presses(pc, input.keys);

    Reader reader(pc);
    pc.reader = &reader;
    const char* const arguments[] = {"fenmoor", "s"};
    try {
        start_reader(reader, input.snow_check ? 2 : 1, arguments);
    } catch (const Keys_exhausted&) {
        check_files(pc, input, Saves::finished);
        return 0;
    } catch (const Program_exit& exit) {
        check(exit.status == exit_story_file || exit.status == exit_memory ||
                  exit.status == exit_display,
              "start-up ends only for the story file, the memory or the display");
        check(!start_up_must_pass(input), "the real story with no fault always passes start-up");
        check_files(pc, input, Saves::finished);
        return 0;
    }
    check(reader.story_length == built_story().size(), "only the real story file is read");

    Reading_loop loop(reader);
    int saves_checked = 0;
    try {
        for (;;) {
            check_reading(pc, reader);
            if (pc.saves_begun != saves_checked) {
                check_files(pc, input, Saves::finished);
                saves_checked = pc.saves_begun;
            }
            loop.take_key();
        }
    } catch (const Keys_exhausted&) {
        // The keys may run out in the middle of a save, at one of its reports.
        check_files(pc, input, Saves::maybe_running);
        return 0;
    } catch (const Program_exit& exit) {
        check(exit.status == exit_quit || exit.status == exit_save_failed,
              "the reader ends by quitting, or by quitting after a failed save");
        check(exit.status != exit_save_failed || can_fail_a_save(input),
              "a save fails only where a fault was injected");
        check(pc.far_blocks_held() == 0, "quitting gives the story's memory back");
        check(pc.video_mode() == adapter.video_mode, "quitting gives back the start video mode");
    }
    check_files(pc, input, Saves::finished);
    return 0;
}
