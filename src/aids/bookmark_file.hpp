// The bookmark file "bookmark.dat": exactly 12 bytes, byte k the node index of slot k or
// empty_slot, no header. Loaded at the bookmark menu's first opening on request, saved by the
// quit sequence on request.
#pragma once

#include <array>
#include <cstdint>

#include "state/reader.hpp"

namespace fenmoor {

inline constexpr char bookmark_file_name[] = "bookmark.dat";
// What bookmark.dat held before a run that had not read it, or could not keep all of it,
// replaced it.
inline constexpr char bookmark_backup_name[] = "bookmark.bak";

// True for a byte that names a page of the work (0 to 105).
bool is_node_index(std::uint8_t slot);

// Moves the used slots to the front, in their order, and fills the rest with empty_slot.
// Returns the number of used slots.
int pack_bookmarks(Reader& reader);

// The bookmarks a save writes when another reader has changed the file since this one last
// read or wrote it: this reader's own first, in their order, then each bookmark of the file now
// that this reader neither has nor knew of in the file (one it erased stays erased), as many as
// fit in 12 slots. all_fit is false when some of the file's did not.
struct Merged_bookmarks {
    std::array<std::uint8_t, bookmark_slots> slots;
    bool all_fit;
};
Merged_bookmarks merge_bookmarks(const std::array<std::uint8_t, bookmark_slots>& own,
                                 const std::array<std::uint8_t, bookmark_slots>& file_now,
                                 int file_length,
                                 const std::array<std::uint8_t, bookmark_slots>& known,
                                 int known_length);

// The run's one look for saved bookmarks, by the bookmark menu's first opening or the plain
// reading's first bookmark command: marks the run as asked (bookmarks_asked) and says whether
// the file is there to be loaded. When it is not, the run knows the file held nothing, so one
// that another reader saves meanwhile is merged at this reader's save rather than replaced.
bool first_look_finds_bookmark_file(Reader& reader);

// Reads up to 12 bytes of the file into the slots, under the lock beside the file, and tells any
// failure to open, read or close after letting the lock go. After a failed open no slot has
// changed. A byte that is neither a node index nor empty_slot becomes an empty slot, the used
// slots are packed at the front and bookmark_count counts them, so every valid bookmark of the
// file is kept and none is ever used to index the tables. Only a load without a failure counts
// as having seen the file.
void load_bookmark_file(Reader& reader);

// Writes the 12 slots, under the lock beside the file. When the file has changed since this run
// last read or wrote it, what another reader saved is merged in (merge_bookmarks) and becomes
// this reader's too. The file as it stands is first kept as bookmark.bak when this run never saw
// it (not loaded, or its load failed) or when the merge could not keep all of its bookmarks; a
// backup that cannot be made is told as a failed open, and nothing is replaced. A file this run
// has seen but cannot read back now is not replaced either; the step that failed is told. Failures
// are told after the lock is let go. True when the file was saved.
bool save_bookmark_file(Reader& reader);

}  // namespace fenmoor
