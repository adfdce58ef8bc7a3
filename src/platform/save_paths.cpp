/*
 * Resolves a path to the file behind its symbolic links and names the temporary files beside it.
 * link_target reads one link at a time, testing each with may_follow_link and placing relative
 * targets with folder_of. temporary_pattern and is_temporary_of build on the same mark and length,
 * so they must change together.
 */
#include "platform/save_paths.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace fenmoor {
namespace {

constexpr char temporary_mark[] = ".fenmoor-";
constexpr std::size_t unique_characters = 6;  // what mkstemp puts for its XXXXXX
constexpr int most_links = 40;                // as the kernel allows in one path

bool is_mkstemp_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // "/save" gives "/", since cutting at slash 0 would leave an empty string.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string leaf_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool may_follow_link(uid_t link_owner, mode_t folder_mode, uid_t folder_owner, uid_t follower) {
    // Both bits count: a 1777 folder owned by root lets user 1000 follow links of user 1000 or
    // root, not of 1001; a 0755 folder restricts nothing.
    const bool shared_folder = (folder_mode & S_ISVTX) != 0 && (folder_mode & S_IWOTH) != 0;
    return !shared_folder || link_owner == follower || link_owner == folder_owner;
}

std::optional<std::string> link_target(const std::string& path) {
    std::string at = path;
    for (int hop = 0; hop < most_links; ++hop) {
        struct stat status {};
        if (::lstat(at.c_str(), &status) != 0) {
            if (errno == ENOENT) {
                return at;  // a file still to be made
            }
            return std::nullopt;
        }
        if (!S_ISLNK(status.st_mode)) {
            return at;
        }
        struct stat folder {};
        // stat, not lstat, so that a folder reached through a link is judged by its own mode and
        // owner.
        if (::stat(folder_of(at).c_str(), &folder) != 0) {
            return std::nullopt;
        }
        if (!may_follow_link(status.st_uid, folder.st_mode, folder.st_uid, ::geteuid())) {
            errno = EPERM;
            return std::nullopt;
        }
        // One byte more than the link's size: 11 bytes get room for 12, so a result that fills the
        // buffer may have been cut short. Some file systems, such as /proc, report size 0, hence
        // the 255.
        std::vector<char> text(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) +
                               1);
        const ssize_t length = ::readlink(at.c_str(), text.data(), text.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) {
            errno = length < 0 ? errno : ENAMETOOLONG;
            return std::nullopt;
        }
        const std::string points_to(text.data(), static_cast<std::size_t>(length));
        // A relative target counts from the link's own folder: /a/b pointing to ../c becomes
        // /a/../c, whose ".." is left to the system.
        at = points_to.front() == '/' ? points_to : folder_of(at) + "/" + points_to;
    }
    errno = ELOOP;
    return std::nullopt;
}

std::string temporary_pattern(const std::string& target) {
    return folder_of(target) + "/." + leaf_of(target) + temporary_mark +
           std::string(unique_characters, 'X');
}

bool is_temporary_of(const std::string& entry, const std::string& leaf) {
    const std::string prefix = "." + leaf + temporary_mark;
    // The length test confines the loop below to six characters: for reed.cfg the prefix has 18
    // and a match 24.
    if (entry.size() != prefix.size() + unique_characters ||
        entry.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    for (std::size_t at = prefix.size(); at < entry.size(); ++at) {
        if (!is_mkstemp_character(entry[at])) {
            return false;
        }
    }
    return true;
}

}  // namespace fenmoor
