// Where a save writes: the file a name stands for once its symbolic links are followed, the
// folder that file is in, and this machine's names for the temporary files of its saves.
#pragma once

#include <optional>
#include <string>

namespace fenmoor {

// The path that `path` ends at when every symbolic link on the way is followed; it need not
// exist yet (a link may point at a file to be made). Nothing when a link cannot be read or the
// links go round in a loop.
std::optional<std::string> link_target(const std::string& path);

// The folder part of a path ("." for a bare name) and the name after the last '/'.
std::string folder_of(const std::string& path);
std::string leaf_of(const std::string& path);

// The mkstemp pattern of a temporary file beside `target`: hidden, named after it, with this
// machine's mark and six characters mkstemp fills in.
std::string temporary_pattern(const std::string& target);

// True when `entry`, a name in a folder, is what temporary_pattern gives for a file `leaf` of
// that folder.
bool is_temporary_of(const std::string& entry, const std::string& leaf);

}  // namespace fenmoor
