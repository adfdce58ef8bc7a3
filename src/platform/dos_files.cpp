#include "platform/dos_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/save_paths.hpp"

namespace fenmoor {
namespace {

constexpr mode_t new_file_mode = 0666;    // before the umask, as an ordinary created file
constexpr mode_t permission_bits = 0777;  // read, write and run for owner, group and others

// Opens `path` for reading without waiting: a named pipe with no writer would block an ordinary
// open, so the open does not wait, and anything but a regular file is refused.
int open_regular_for_reading(const std::string& path, struct stat& status) {
    int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return -1;
    }
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        ::fcntl(descriptor, F_SETFL, 0) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// Write protection as the user sets it: the file's mode must allow this process to write, and
// at least someone must be let write it at all, so that a read-only file stays read-only even
// for the administrator.
bool may_replace(const std::string& path, const struct stat& status) {
    if ((status.st_mode & 0222) == 0) {
        return false;
    }
    // The effective user's rights, which are the real user's unless the program was installed
    // to run as another (some C libraries know only the plain test).
    const bool as_itself = ::geteuid() == ::getuid() && ::getegid() == ::getgid();
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, as_itself ? 0 : AT_EACCESS) == 0;
}

// What a file created the ordinary way would get under the umask; always one its owner can
// read and write, whatever the umask says (the browser's C library starts with one of 0777).
mode_t created_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return (new_file_mode & ~mask) | S_IRUSR | S_IWUSR;
}

// Syncs a file or folder to the disk. A kind of file system that cannot sync this way (a
// browser's storage, some network ones) says so, and that is no failure: only the disk's own
// failures are.
bool sync_to_disk(int descriptor) {
    return ::fsync(descriptor) == 0 || errno == EINVAL || errno == EROFS || errno == ENOSYS ||
           errno == ENOTSUP;
}

// Makes the rename that put a file in place last through a power cut.
bool sync_folder(const std::string& folder) {
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return true;  // a folder that cannot be opened so cannot be synced either
    }
    const bool synced = sync_to_disk(descriptor);
    ::close(descriptor);
    return synced;
}

bool write_all(int descriptor, const unsigned char* bytes, std::size_t count) {
    while (count > 0) {
        ssize_t put = ::write(descriptor, bytes, count);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        bytes += put;
        count -= static_cast<std::size_t>(put);
    }
    return true;
}

// A new temporary file beside `target`, locked for as long as it stays open so that the
// clean-up at the next start leaves a running save alone. -1 when it cannot be made.
int make_temporary(const std::string& target, std::string& path) {
    path = temporary_pattern(target);
    int descriptor = ::mkostemp(path.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return -1;
    }
    ::flock(descriptor, LOCK_EX);
    return descriptor;
}

// Gives a temporary file the owner and the permission bits of the file it is to replace, or the
// mode of a newly created file.
bool take_mode(int descriptor, const std::optional<struct stat>& earlier) {
    if (!earlier) {
        return ::fchmod(descriptor, created_file_mode()) == 0;
    }
    // Only the administrator can give a file away; anyone else keeps the new file theirs, in the
    // earlier file's group when they belong to it.
    if (::fchown(descriptor, earlier->st_uid, earlier->st_gid) != 0) {
        if (errno != EPERM) {
            return false;
        }
        ::fchown(descriptor, static_cast<uid_t>(-1), earlier->st_gid);
    }
    return ::fchmod(descriptor, earlier->st_mode & permission_bits) == 0;
}

// Puts the finished temporary file in the place of `target` for good.
bool put_in_place(int descriptor, const std::string& temporary, const std::string& target) {
    const bool synced = sync_to_disk(descriptor);
    const bool closed = ::close(descriptor) == 0;
    if (!synced || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return sync_folder(folder_of(target));
}

// Makes `target` a second name of the file `source`: that needs no read, so even a file that
// cannot be read is kept. It fails across file systems, and where links are not allowed.
bool link_in_place(const std::string& source, const std::string& target) {
    // mkstemp finds a free name beside the target; the link then takes that name.
    std::string temporary;
    int descriptor = make_temporary(target, temporary);
    if (descriptor < 0) {
        return false;
    }
    ::unlink(temporary.c_str());
    ::close(descriptor);
    if (::link(source.c_str(), temporary.c_str()) != 0) {
        return false;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return sync_folder(folder_of(target));
}

// Makes `target` a copy of the bytes of `source`, with its permission bits.
bool copy_in_place(const std::string& source, const std::string& target, mode_t mode) {
    struct stat status {};
    int from = open_regular_for_reading(source, status);
    if (from < 0) {
        return false;
    }
    std::string temporary;
    int descriptor = make_temporary(target, temporary);
    bool copied = descriptor >= 0 && ::fchmod(descriptor, mode & permission_bits) == 0;
    unsigned char buffer[4096];
    while (copied) {
        ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got == 0) {
            break;
        }
        copied = got > 0 && write_all(descriptor, buffer, static_cast<std::size_t>(got));
    }
    ::close(from);
    if (descriptor < 0) {
        return false;
    }
    if (!copied) {
        ::close(descriptor);
        ::unlink(temporary.c_str());
        return false;
    }
    return put_in_place(descriptor, temporary, target);
}

}  // namespace

bool is_bare_file_name(const char* name) {
    if (name == nullptr || *name == '\0') {
        return false;
    }
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
        return false;
    }
    return std::strchr(name, '/') == nullptr;
}

Dos_files::Dos_files(std::string directory) : directory_(std::move(directory)) {}

Dos_files::~Dos_files() {
    // Anything still open at the end was never closed successfully: drop unfinished saves.
    for (auto& [handle, file] : open_) {
        ::close(file.descriptor);
        if (!file.temporary_path.empty()) {
            ::unlink(file.temporary_path.c_str());
        }
    }
}

std::string Dos_files::path_of(const std::string& name) const {
    return directory_.empty() ? name : directory_ + "/" + name;
}

int Dos_files::exists(const char* name) {
    struct stat status {};
    if (!is_bare_file_name(name) || ::stat(path_of(name).c_str(), &status) != 0) {
        return -1;
    }
    return 0;
}

int Dos_files::open_for_reading(const char* name) {
    if (!is_bare_file_name(name)) {
        return -1;
    }
    struct stat status {};
    int descriptor = open_regular_for_reading(path_of(name), status);
    if (descriptor < 0) {
        return -1;
    }
    int handle = next_handle_++;
    open_[handle] = Open_file{descriptor, name, "", "", false, false};
    return handle;
}

int Dos_files::open_for_writing(const char* name) {
    if (!is_bare_file_name(name)) {
        return -1;
    }
    std::optional<std::string> target = link_target(path_of(name));
    if (!target) {
        return -1;
    }
    std::optional<struct stat> earlier;
    struct stat status {};
    if (::stat(target->c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode) || !may_replace(*target, status)) {
            return -1;
        }
        earlier = status;
    } else if (errno != ENOENT) {
        return -1;
    }
    std::string temporary;
    int descriptor = make_temporary(*target, temporary);
    if (descriptor < 0) {
        return -1;
    }
    if (!take_mode(descriptor, earlier)) {
        ::close(descriptor);
        ::unlink(temporary.c_str());
        return -1;
    }
    int handle = next_handle_++;
    open_[handle] = Open_file{descriptor, name, temporary, *target, false, false};
    return handle;
}

int Dos_files::read(int handle, void* buffer, std::uint16_t count) {
    auto file = open_.find(handle);
    if (file == open_.end() || !file->second.temporary_path.empty()) {
        return -1;
    }
    auto* bytes = static_cast<unsigned char*>(buffer);
    int total = 0;
    while (total < count) {
        ssize_t got =
            ::read(file->second.descriptor, bytes + total, static_cast<std::size_t>(count - total));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        total += static_cast<int>(got);
    }
    return total;
}

int Dos_files::write(int handle, const void* buffer, std::uint16_t count) {
    auto file = open_.find(handle);
    if (file == open_.end() || file->second.temporary_path.empty()) {
        return -1;
    }
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    int total = 0;
    while (total < count) {
        ssize_t put = ::write(file->second.descriptor, bytes + total,
                              static_cast<std::size_t>(count - total));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            if (total > 0) {
                file->second.incomplete = true;
                return total;
            }
            file->second.write_failed = true;
            return -1;
        }
        total += static_cast<int>(put);
    }
    return total;
}

int Dos_files::close(int handle) {
    auto found = open_.find(handle);
    if (found == open_.end()) {
        return -1;
    }
    Open_file file = found->second;
    open_.erase(found);
    if (file.temporary_path.empty()) {
        return ::close(file.descriptor) == 0 ? 0 : -1;
    }
    if (file.write_failed || file.incomplete) {
        ::close(file.descriptor);
        ::unlink(file.temporary_path.c_str());
        // A failed write was reported already; a short one is reported here. Either way the
        // earlier file stays as it was.
        return file.write_failed ? 0 : -1;
    }
    return put_in_place(file.descriptor, file.temporary_path, file.target_path) ? 0 : -1;
}

std::int32_t Dos_files::length(int handle) {
    auto file = open_.find(handle);
    struct stat status {};
    if (file == open_.end() || ::fstat(file->second.descriptor, &status) != 0 ||
        status.st_size > std::numeric_limits<std::int32_t>::max()) {
        return -1;
    }
    return static_cast<std::int32_t>(status.st_size);
}

int Dos_files::copy_file(const char* name, const char* copy) {
    if (!is_bare_file_name(name) || !is_bare_file_name(copy)) {
        return -1;
    }
    std::optional<std::string> source = link_target(path_of(name));
    std::optional<std::string> target = link_target(path_of(copy));
    struct stat status {};
    if (!source || !target || ::stat(source->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return -1;
    }
    return link_in_place(*source, *target) || copy_in_place(*source, *target, status.st_mode) ? 0
                                                                                              : -1;
}

void Dos_files::remove_unfinished_saves(const char* name) {
    if (!is_bare_file_name(name)) {
        return;
    }
    std::optional<std::string> target = link_target(path_of(name));
    if (!target) {
        return;
    }
    const std::string folder = folder_of(*target);
    const std::string leaf = leaf_of(*target);
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (!is_temporary_of(entry->d_name, leaf)) {
            continue;
        }
        const std::string path = folder + "/" + entry->d_name;
        int descriptor =
            ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (descriptor < 0) {
            continue;
        }
        struct stat status {};
        // Only this user's own plain files, and none that a running save still holds locked.
        if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == ::geteuid() && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(path.c_str());
        }
        ::close(descriptor);
    }
    ::closedir(listing);
}

void Dos_files::abandon(int handle) {
    auto file = open_.find(handle);
    if (file != open_.end() && !file->second.temporary_path.empty()) {
        file->second.write_failed = true;
    }
}

std::string Dos_files::name_of(int handle) const {
    auto file = open_.find(handle);
    return file == open_.end() ? "" : file->second.name;
}

}  // namespace fenmoor
