#include "platform/dos_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>

#include "platform/save_paths.hpp"

namespace fenmoor {
namespace {

constexpr mode_t new_file_mode = 0666;    // before the umask, as an ordinary created file
constexpr mode_t permission_bits = 0777;  // read, write and run for owner, group and others
// How long a reader waits for another to finish with a file, and how often it looks.
constexpr int lock_tries = 300;
constexpr long lock_pause_ns = 10'000'000;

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
            if (put == 0) {
                errno = ENOSPC;  // took nothing and said nothing: the disk is full
            }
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

// Why no new file can be made in `folder`, naming the folder: the file itself may be writable
// while the folder it stands in is not.
std::string describe_folder_failure(const std::string& folder) {
    const int error = errno;
    char* absolute = ::realpath(folder.c_str(), nullptr);
    const std::string shown = absolute != nullptr ? absolute : folder;
    std::free(absolute);
    return "no file can be made in the folder " + shown + ": " + std::strerror(error);
}

std::string lock_name_of(const std::string& name) {
    return "." + name + ".lock";
}

// A lock file left by a run that was killed while it held it: removed when no one holds it.
void remove_unheld_lock(const std::string& path) {
    int descriptor =
        ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_uid == ::geteuid() && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        ::unlink(path.c_str());
    }
    ::close(descriptor);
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
    while (!locks_.empty()) {
        unlock(locks_.begin()->first);
    }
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
    if (!is_bare_file_name(name)) {
        return -1;
    }
    if (::stat(path_of(name).c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        return -1;
    }
    return 0;
}

void Dos_files::failed(const std::string& name, std::string reason) {
    failed_saves_[name] = Save_failure{std::move(reason)};
}

void Dos_files::failed_with_errno(const std::string& name) {
    failed(name, std::strerror(errno));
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
    open_[handle] = Open_file{descriptor, name, "", "", false};
    return handle;
}

int Dos_files::open_for_writing(const char* name) {
    if (!is_bare_file_name(name)) {
        return -1;
    }
    std::optional<std::string> target = link_target(path_of(name));
    if (!target) {
        failed(name, errno == EPERM ? "it is a link that another user made in a shared folder"
                                    : std::strerror(errno));
        return -1;
    }
    std::optional<struct stat> earlier;
    struct stat status {};
    if (::stat(target->c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode)) {
            failed(name, "it is not a regular file");
            return -1;
        }
        if (!may_replace(*target, status)) {
            failed(name, "it is write-protected");
            return -1;
        }
        earlier = status;
    } else if (errno != ENOENT) {
        failed_with_errno(name);
        return -1;
    }
    std::string temporary;
    int descriptor = make_temporary(*target, temporary);
    if (descriptor < 0) {
        failed(name, describe_folder_failure(folder_of(*target)));
        return -1;
    }
    if (!take_mode(descriptor, earlier)) {
        failed_with_errno(name);
        ::close(descriptor);
        ::unlink(temporary.c_str());
        return -1;
    }
    int handle = next_handle_++;
    open_[handle] = Open_file{descriptor, name, temporary, *target, false};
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
    if (!write_all(file->second.descriptor, static_cast<const unsigned char*>(buffer), count)) {
        // A disk that took only part of the bytes is as full as one that took none.
        failed_with_errno(file->second.name);
        file->second.write_failed = true;
        return -1;
    }
    return count;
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
    if (file.write_failed) {
        // The earlier file stays as it was, and the save did not happen.
        ::close(file.descriptor);
        ::unlink(file.temporary_path.c_str());
        if (failed_saves_.count(file.name) == 0) {
            failed(file.name, "the save was given up");
        }
        return -1;
    }
    if (!put_in_place(file.descriptor, file.temporary_path, file.target_path)) {
        failed_with_errno(file.name);
        return -1;
    }
    failed_saves_.erase(file.name);
    return 0;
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
    const std::string why = std::string("it could not be kept as ") + copy + " first: ";
    if (!source || !target || ::stat(source->c_str(), &status) != 0) {
        failed(name, why + std::strerror(errno));
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        failed(name, why + "it is not a regular file");
        return -1;
    }
    if (!link_in_place(*source, *target) && !copy_in_place(*source, *target, status.st_mode)) {
        failed(name, why + std::strerror(errno));
        return -1;
    }
    return 0;
}

void Dos_files::remove_unfinished_saves(const char* name) {
    if (!is_bare_file_name(name)) {
        return;
    }
    remove_unheld_lock(path_of(lock_name_of(name)));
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

int Dos_files::lock_beside(const char* name) {
    if (!is_bare_file_name(name)) {
        return -1;
    }
    const std::string path = path_of(lock_name_of(name));
    for (int tries = 0; tries < lock_tries; ++tries) {
        // Never through a link: the lock file is this reader's own, made where it stands.
        int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                                created_file_mode() & 0644);
        if (descriptor < 0) {
            return -1;
        }
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            // The holder before removes the file as it lets go; a lock on a removed file is
            // no lock, so the one that stands under the name must be the one locked.
            struct stat held {};
            struct stat named {};
            if (::fstat(descriptor, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
                held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
                const int lock = next_handle_++;
                locks_[lock] = descriptor;
                lock_paths_[lock] = path;
                return lock;
            }
            ::close(descriptor);
            continue;
        }
        ::close(descriptor);
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return -1;
        }
        const timespec pause{0, lock_pause_ns};
        ::nanosleep(&pause, nullptr);
    }
    return -1;
}

void Dos_files::unlock(int lock) {
    auto held = locks_.find(lock);
    if (held == locks_.end()) {
        return;
    }
    // Removed while still held, so that no one locks the old file after it is gone.
    ::unlink(lock_paths_[lock].c_str());
    ::close(held->second);
    locks_.erase(held);
    lock_paths_.erase(lock);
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
