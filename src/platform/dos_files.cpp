#include "platform/dos_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace fenmoor {

bool is_bare_file_name(const char* name) {
    if (name == nullptr || *name == '\0') {
        return false;
    }
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
        return false;
    }
    return std::strchr(name, '/') == nullptr;
}

namespace {

// Eight hex digits; written out by hand so that a small build need not carry printf.
std::string hex_digits(std::uint32_t value) {
    std::string digits(8, '0');
    for (std::size_t at = digits.size(); at-- > 0; value >>= 4) {
        digits[at] = "0123456789abcdef"[value & 0xF];
    }
    return digits;
}

}  // namespace

Dos_files::Dos_files(std::string directory) : directory_(std::move(directory)) {}

Dos_files::~Dos_files() {
    // Anything still open at the end was never closed successfully: drop unfinished saves.
    for (auto& [handle, file] : open_) {
        ::close(file.descriptor);
        if (!file.temporary_name.empty()) {
            ::unlink(path_of(file.temporary_name).c_str());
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
    int descriptor = ::open(path_of(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return -1;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return -1;
    }
    int handle = next_handle_++;
    open_[handle] = Open_file{descriptor, name, "", false, false};
    return handle;
}

int Dos_files::open_for_writing(const char* name) {
    if (!is_bare_file_name(name)) {
        return -1;
    }
    // The final name must be a place a file can go: not a directory.
    struct stat status {};
    if (::stat(path_of(name).c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        return -1;
    }
    std::random_device seed;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string temporary = std::string(".") + name + "." + hex_digits(seed()) + ".new";
        int descriptor =
            ::open(path_of(temporary).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            int handle = next_handle_++;
            open_[handle] = Open_file{descriptor, name, temporary, false, false};
            return handle;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

int Dos_files::read(int handle, void* buffer, std::uint16_t count) {
    auto file = open_.find(handle);
    if (file == open_.end() || !file->second.temporary_name.empty()) {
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
    if (file == open_.end() || file->second.temporary_name.empty()) {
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
    if (file.temporary_name.empty()) {
        return ::close(file.descriptor) == 0 ? 0 : -1;
    }
    std::string temporary = path_of(file.temporary_name);
    bool kept = !file.write_failed && !file.incomplete && ::fsync(file.descriptor) == 0;
    kept = (::close(file.descriptor) == 0) && kept;
    if (file.write_failed) {
        // The failed write was reported already; the earlier file stays as it was.
        ::unlink(temporary.c_str());
        return 0;
    }
    if (!kept || ::rename(temporary.c_str(), path_of(file.name).c_str()) != 0) {
        ::unlink(temporary.c_str());
        return -1;
    }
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

void Dos_files::abandon(int handle) {
    auto file = open_.find(handle);
    if (file != open_.end() && !file->second.temporary_name.empty()) {
        file->second.write_failed = true;
    }
}

std::string Dos_files::name_of(int handle) const {
    auto file = open_.find(handle);
    return file == open_.end() ? "" : file->second.name;
}

}  // namespace fenmoor
