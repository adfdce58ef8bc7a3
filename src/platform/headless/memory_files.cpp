/*
 * Holds finished files in entries_ and gives each open handle its own bytes in open_. A save
 * gathers its bytes under the handle, and close moves them into entries_, so a half-written file
 * is never seen under its name. Saves that fail leave a reason in failed_saves_ until a later save
 * of that name is closed with success.
 */
#include "platform/headless/memory_files.hpp"

#include <algorithm>
#include <cstring>

namespace fenmoor {

void Memory_files::put(const std::string& name, const std::string& bytes) {
    // Replaces whatever the name stood for, a folder included. Handles already open keep their own
    // bytes.
    entries_[name] = Entry{bytes, false};
}

void Memory_files::put_folder(const std::string& name) {
    entries_[name] = Entry{"", true};
}

void Memory_files::remove(const std::string& name) {
    entries_.erase(name);
}

std::string Memory_files::bytes_of(const std::string& name) const {
    auto entry = entries_.find(name);
    return entry == entries_.end() ? "" : entry->second.bytes;
}

std::vector<std::string> Memory_files::names() const {
    std::vector<std::string> listed;
    for (const auto& [name, entry] : entries_) {
        listed.push_back(name);
    }
    return listed;
}

// Gives null for a name that is not bare, is absent or stands for a folder. The pointer leads into
// entries_ and holds until that entry is erased.
const Memory_files::Entry* Memory_files::regular_file(const char* name) const {
    if (!is_bare_file_name(name)) {
        return nullptr;
    }
    auto entry = entries_.find(name);
    return entry == entries_.end() || entry->second.folder ? nullptr : &entry->second;
}

int Memory_files::exists(const char* name) {
    // A folder counts as existing here, although it cannot be opened.
    return is_bare_file_name(name) && entries_.count(name) != 0 ? 0 : -1;
}

int Memory_files::open_for_reading(const char* name) {
    const Entry* file = regular_file(name);
    if (file == nullptr) {
        return -1;
    }
    const int handle = next_handle_++;
    // The bytes are copied, so a later save or removal does not change what this handle reads.
    // Handle numbers only count up, so a closed one is not handed out again.
    open_[handle] = Open_file{name, false, file->bytes, 0, false};
    return handle;
}

int Memory_files::open_for_writing(const char* name) {
    if (!is_bare_file_name(name)) {
        return -1;
    }
    // The count comes first because operator[] would create an entry for an absent name.
    if (entries_.count(name) != 0 && entries_[name].folder) {
        failed_saves_[name] = Save_failure{"it is not a regular file"};
        return -1;
    }
    const int handle = next_handle_++;
    open_[handle] = Open_file{name, true, "", 0, false};
    return handle;
}

int Memory_files::read(int handle, void* buffer, std::uint16_t count) {
    auto file = open_.find(handle);
    if (file == open_.end() || file->second.writing) {
        return -1;
    }
    Open_file& reading = file->second;
    // `at` never passes the size, so the subtraction cannot wrap. A file of 10 bytes read 4 at a
    // time gives 4, 4, 2 and then 0.
    const std::size_t got = std::min<std::size_t>(count, reading.bytes.size() - reading.at);
    std::memcpy(buffer, reading.bytes.data() + reading.at, got);
    reading.at += got;
    return static_cast<int>(got);
}

int Memory_files::write(int handle, const void* buffer, std::uint16_t count) {
    auto file = open_.find(handle);
    if (file == open_.end() || !file->second.writing) {
        return -1;
    }
    file->second.bytes.append(static_cast<const char*>(buffer), count);
    return count;
}

int Memory_files::close(int handle) {
    auto found = open_.find(handle);
    if (found == open_.end()) {
        return -1;
    }
    // Moved out before the erase, which destroys the stored entry. The handle is gone from here
    // on, even when the close fails.
    Open_file file = std::move(found->second);
    open_.erase(found);
    if (!file.writing) {
        return 0;
    }
    if (file.given_up) {
        // try_emplace leaves a reason already recorded for this name as it is.
        failed_saves_.try_emplace(file.name, Save_failure{"the save was given up"});
        return -1;
    }
    entries_[file.name] = Entry{std::move(file.bytes), false};
    failed_saves_.erase(file.name);
    return 0;
}

std::int32_t Memory_files::length(int handle) {
    auto file = open_.find(handle);
    return file == open_.end() ? -1 : static_cast<std::int32_t>(file->second.bytes.size());
}

int Memory_files::copy_file(const char* name, const char* copy) {
    const Entry* source = regular_file(name);
    if (source == nullptr || !is_bare_file_name(copy) ||
        (entries_.count(copy) != 0 && entries_[copy].folder)) {
        // The failure is filed under the source name, since that is the file whose save depends on
        // the copy.
        failed_saves_[name] = Save_failure{std::string("it could not be kept as ") +
                                           (copy == nullptr ? "" : copy) + " first"};
        return -1;
    }
    // The new entry is built before it is assigned, so copying a file onto itself keeps its bytes,
    // and inserting into a map leaves `source` valid.
    entries_[copy] = Entry{source->bytes, false};
    return 0;
}

void Memory_files::abandon(int handle) {
    auto file = open_.find(handle);
    if (file != open_.end() && file->second.writing) {
        // Only marks the save; close discards the bytes and reports the failure. A handle opened
        // for reading is left alone.
        file->second.given_up = true;
    }
}

std::string Memory_files::name_of(int handle) const {
    auto file = open_.find(handle);
    return file == open_.end() ? "" : file->second.name;
}

int Memory_files::lock_beside(const char* name) {
    // Lock numbers come from the same counter as file handles, so the two never coincide. Nothing
    // is stored, so a second lock on the same name is granted too.
    return is_bare_file_name(name) ? next_handle_++ : -1;
}

}  // namespace fenmoor
