// Where a save writes: the file a name stands for once its symbolic links are followed, the
// folder that file is in, and this machine's names for the temporary files of its saves.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace fenmoor {

// The path that `path` ends at when every symbolic link on the way is followed; it need not
// exist yet (a link may point at a file to be made). Nothing, with errno set, when a link cannot
// be read, the links go round in a loop, or (EPERM) a link may not be followed
// (may_follow_link).
std::optional<std::string> link_target(const std::string& path);

// The kernel's protected-symlinks rule, which a save keeps to as it follows links itself: a link
// in a folder that is both sticky and writable by everyone (a shared folder such as /tmp) is
// followed only by the link's owner, or when the link's owner owns the folder too.
bool may_follow_link(uid_t link_owner, mode_t folder_mode, uid_t folder_owner, uid_t follower);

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
