#include "aids/bookmark_file.hpp"

#include <array>

#include "screen/file_error_report.hpp"
#include "screen/save_file.hpp"
#include "state/story_tables.hpp"

namespace fenmoor {

bool is_node_index(std::uint8_t slot) {
    return slot < node_total;
}

int pack_bookmarks(Reader& reader) {
    std::array<std::uint8_t, bookmark_slots> packed;
    packed.fill(empty_slot);
    std::size_t used = 0;
    for (std::uint8_t slot : reader.bookmarks) {
        if (slot != empty_slot) {
            packed[used++] = slot;
        }
    }
    reader.bookmarks = packed;
    return static_cast<int>(used);
}

bool first_look_finds_bookmark_file(Reader& reader) {
    reader.bookmarks_asked = 1;
    return reader.pc.file_exists(bookmark_file_name) == 0;
}

void load_bookmark_file(Reader& reader) {
    Pc& pc = reader.pc;
    int handle = pc.open_for_reading(bookmark_file_name);
    if (handle < 0) {
        reader.bookmark_file_unread = 1;
        report_file_error(reader, opening_piece, bookmark_file_piece);
        return;
    }
    if (pc.read_file(handle, reader.bookmarks.data(), bookmark_slots) < 0) {
        reader.bookmark_file_unread = 1;
        report_file_error(reader, reading_piece, bookmark_file_piece);
    }
    if (pc.close_file(handle) != 0) {
        reader.bookmark_file_unread = 1;
        report_file_error(reader, closing_piece, bookmark_file_piece);
    }
    for (std::uint8_t& slot : reader.bookmarks) {
        if (!is_node_index(slot)) {
            slot = empty_slot;
        }
    }
    reader.bookmark_count = static_cast<std::int16_t>(pack_bookmarks(reader));
}

bool save_bookmark_file(Reader& reader) {
    Pc& pc = reader.pc;
    // Bookmarks of an earlier run that this run never had are not lost to its own.
    if (reader.bookmark_file_unread == 1 && pc.file_exists(bookmark_file_name) == 0 &&
        pc.copy_file(bookmark_file_name, bookmark_backup_name) != 0) {
        report_file_error(reader, opening_piece, bookmark_file_piece);
        return false;
    }
    if (!save_file(reader, bookmark_file_name, bookmark_file_piece, reader.bookmarks.data(),
                   bookmark_slots)) {
        return false;
    }
    reader.bookmark_file_unread = 0;  // the earlier file is the backup now
    return true;
}

}  // namespace fenmoor
