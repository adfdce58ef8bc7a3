// The bookmark file "bookmark.dat": exactly 12 bytes, byte k the node index of slot k or
// empty_slot, no header. Loaded at the bookmark menu's first opening on request, saved by the
// quit sequence on request.
#pragma once

#include <cstdint>

#include "state/reader.hpp"

namespace fenmoor {

inline constexpr char bookmark_file_name[] = "bookmark.dat";
// What bookmark.dat held before a run that could not read it replaced it.
inline constexpr char bookmark_backup_name[] = "bookmark.bak";

// True for a byte that names a page of the work (0 to 105).
bool is_node_index(std::uint8_t slot);

// Moves the used slots to the front, in their order, and fills the rest with empty_slot.
// Returns the number of used slots.
int pack_bookmarks(Reader& reader);

// The run's one look for saved bookmarks, by the bookmark menu's first opening or the plain
// reading's first bookmark command: marks the run as asked (bookmarks_asked) and says whether
// the file is there to be loaded.
bool first_look_finds_bookmark_file(Reader& reader);

// Reads up to 12 bytes of the file into the slots, telling any failure to open, read or close;
// after any of them the file counts as unread (bookmark_file_unread). After a failed open no
// slot has changed. A byte that is neither a node index nor empty_slot
// becomes an empty slot, the used slots are packed at the front and bookmark_count counts them,
// so every valid bookmark of the file is kept and none is ever used to index the tables.
void load_bookmark_file(Reader& reader);

// Writes the 12 slots as they stand, in slot order. When the file was not read whole at its
// load, it is first kept as bookmark.bak; a backup that cannot be made is told as a failed open,
// and nothing is replaced. True when the file was saved.
bool save_bookmark_file(Reader& reader);

}  // namespace fenmoor
