#include "aids/bookmark_file.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "screen/file_error_report.hpp"
#include "screen/save_file.hpp"
#include "state/story_tables.hpp"

namespace fenmoor {
namespace {

using Slots = std::array<std::uint8_t, bookmark_slots>;

// What one reading of the file gave: its bytes (up to 12, the rest empty_slot) and how many,
// and the steps that failed, in order.
struct File_reading {
    Slots bytes{};
    int length = 0;
    std::vector<File_error_piece> failed;
};

// Reads the file without telling anyone, so that it can be done under the lock and told after.
File_reading read_bookmark_bytes(Pc& pc) {
    File_reading reading;
    reading.bytes.fill(empty_slot);
    int handle = pc.open_for_reading(bookmark_file_name);
    if (handle < 0) {
        reading.failed.push_back(opening_piece);
        return reading;
    }
    reading.length = pc.read_file(handle, reading.bytes.data(), bookmark_slots);
    if (reading.length < 0) {
        reading.failed.push_back(reading_piece);
        reading.length = 0;
    }
    if (pc.close_file(handle) != 0) {
        reading.failed.push_back(closing_piece);
    }
    return reading;
}

// Holds the lock beside the bookmark file for as long as it lives; without a lock (a folder
// where none can be made) the file is used all the same.
class Bookmark_file_lock {
  public:
    explicit Bookmark_file_lock(Pc& pc) : pc_(pc), lock_(pc.lock_file(bookmark_file_name)) {}
    ~Bookmark_file_lock() { release(); }
    Bookmark_file_lock(const Bookmark_file_lock&) = delete;
    Bookmark_file_lock& operator=(const Bookmark_file_lock&) = delete;
    void release() {
        if (lock_ >= 0) {
            pc_.unlock_file(lock_);
            lock_ = -1;
        }
    }

  private:
    Pc& pc_;
    int lock_;
};

void remember_file(Reader& reader, const Slots& bytes, int length) {
    reader.bookmark_file_seen = 1;
    reader.bookmark_file_known = bytes;
    reader.bookmark_file_known_length = static_cast<std::int16_t>(length);
}

bool holds(const Slots& slots, int length, std::uint8_t node) {
    return std::find(slots.begin(), slots.begin() + length, node) != slots.begin() + length;
}

}  // namespace

bool is_node_index(std::uint8_t slot) {
    return slot < node_total;
}

int pack_bookmarks(Reader& reader) {
    Slots packed;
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

Merged_bookmarks merge_bookmarks(const Slots& own, const Slots& file_now, int file_length,
                                 const Slots& known, int known_length) {
    Merged_bookmarks merged{own, true};
    auto used = static_cast<std::size_t>(
        std::find(merged.slots.begin(), merged.slots.end(), empty_slot) - merged.slots.begin());
    for (int at = 0; at < file_length; ++at) {
        const std::uint8_t node = file_now[static_cast<std::size_t>(at)];
        // Only the file's own new bookmarks: not one this reader has, nor one it knew of in the
        // file and has since erased.
        if (!is_node_index(node) || holds(own, bookmark_slots, node) ||
            holds(known, known_length, node)) {
            continue;
        }
        if (used == merged.slots.size()) {
            merged.all_fit = false;
            break;
        }
        merged.slots[used++] = node;
    }
    return merged;
}

bool first_look_finds_bookmark_file(Reader& reader) {
    reader.bookmarks_asked = 1;
    if (reader.pc.file_exists(bookmark_file_name) == 0) {
        return true;
    }
    // This run knows the file held nothing, so one that another reader saves meanwhile is
    // merged at this reader's save rather than replaced.
    Slots nothing;
    nothing.fill(empty_slot);
    remember_file(reader, nothing, 0);
    return false;
}

void load_bookmark_file(Reader& reader) {
    Bookmark_file_lock lock(reader.pc);
    File_reading reading = read_bookmark_bytes(reader.pc);
    lock.release();
    for (File_error_piece step : reading.failed) {
        report_file_error(reader, step, bookmark_file_piece);
    }
    if (!reading.failed.empty() && reading.failed.front() == opening_piece) {
        return;  // no slot has changed
    }
    if (reading.failed.empty()) {
        remember_file(reader, reading.bytes, reading.length);
    }
    reader.bookmarks = reading.bytes;
    for (std::uint8_t& slot : reader.bookmarks) {
        if (!is_node_index(slot)) {
            slot = empty_slot;
        }
    }
    reader.bookmark_count = static_cast<std::int16_t>(pack_bookmarks(reader));
}

bool save_bookmark_file(Reader& reader) {
    Pc& pc = reader.pc;
    Bookmark_file_lock lock(pc);
    Slots to_save = reader.bookmarks;
    // The file as it stands is kept as the backup first when this save could lose what it holds:
    // a file this run never read, or one grown by another reader beyond what fits beside this
    // reader's own.
    bool keep_backup = false;
    std::optional<File_error_piece> failed;
    if (pc.file_exists(bookmark_file_name) == 0) {
        if (reader.bookmark_file_seen == 0) {
            keep_backup = true;
        } else {
            File_reading now = read_bookmark_bytes(pc);
            const bool changed = now.length != reader.bookmark_file_known_length ||
                                 now.bytes != reader.bookmark_file_known;
            if (!now.failed.empty()) {
                // What the file holds now cannot be told, so it is not replaced: a backup made
                // now could replace the one that holds what an earlier load could not read.
                failed = now.failed.front();
            } else if (changed) {
                Merged_bookmarks merged =
                    merge_bookmarks(reader.bookmarks, now.bytes, now.length,
                                    reader.bookmark_file_known, reader.bookmark_file_known_length);
                to_save = merged.slots;
                keep_backup = !merged.all_fit;
            }
        }
    }
    if (!failed && keep_backup && pc.copy_file(bookmark_file_name, bookmark_backup_name) != 0) {
        failed = opening_piece;  // nothing is replaced
    }
    if (!failed) {
        failed = write_whole_file(pc, bookmark_file_name, to_save.data(), bookmark_slots);
    }
    lock.release();
    if (failed) {
        report_file_error(reader, *failed, bookmark_file_piece);
        return false;
    }
    // What another reader had saved is this reader's too now, so a later save keeps it.
    reader.bookmarks = to_save;
    reader.bookmark_count = static_cast<std::int16_t>(pack_bookmarks(reader));
    remember_file(reader, to_save, bookmark_slots);
    return true;
}

}  // namespace fenmoor
