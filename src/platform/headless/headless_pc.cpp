/*
 * Drives the emulated PC from a script: keys and pointer presses wait in one queue, and
 * read_key_or_press takes them in order. Most file overrides and the far allocation first look for
 * an injected fault and otherwise hand the call to Emulated_pc. The test's own file helpers bypass
 * the faults and work on the memory store when memory_ is set, or else on the temporary directory.
 * A run ends by an exception, either when the queue is empty or when the program exits.
 */
#include "platform/headless/headless_pc.hpp"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fenmoor {
namespace {

std::filesystem::path make_temporary_directory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fenmoor-test-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself with a unique ending, so the pattern must be
    // writable and afterwards holds the directory's real name.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary directory");
    }
    return pattern;
}

}  // namespace

// Builds the store before the base class exists, since the base constructor takes ownership of it,
// and keeps what this class needs to reach the same files.
Headless_pc::Made_store Headless_pc::make_store(Storage storage) {
    Made_store made;
    if (storage == Storage::folder) {
        made.directory = make_temporary_directory();
        made.files = std::make_unique<Dos_files>(made.directory.string());
    } else {
        auto memory = std::make_unique<Memory_files>();
        // The plain pointer has to be taken before the move, which leaves `memory` empty.
        made.memory = memory.get();
        made.files = std::move(memory);
    }
    return made;
}

Headless_pc::Headless_pc(Display_adapter adapter, Storage storage)
    : Headless_pc(adapter, make_store(storage)) {}

// The base takes only `files` out of `made`, so the directory and the memory pointer are still
// there for the members set after it.
Headless_pc::Headless_pc(Display_adapter adapter, Made_store made)
    : Emulated_pc(adapter, std::move(made.files)),
      directory_(std::move(made.directory)),
      memory_(made.memory) {}

Headless_pc::~Headless_pc() {
    // The directory is empty with memory storage, and then there is nothing to delete. The error
    // code overload reports a failed removal without throwing out of the destructor.
    if (!directory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
}

void Headless_pc::type(std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes) {
        keys_.push_back(Key_or_press::of_key(byte));
    }
}

void Headless_pc::type(const std::string& bytes) {
    for (char byte : bytes) {
        // The cast keeps bytes above 0x7F at their value, where a plain char may be negative.
        keys_.push_back(Key_or_press::of_key(static_cast<std::uint8_t>(byte)));
    }
}

void Headless_pc::fail(File_operation operation, const std::string& name) {
    faults_.insert({operation, name});
}

// A fault matches on the exact operation and name. Calls that have just a handle look up the name
// it was opened under.
bool Headless_pc::failing(File_operation operation, const std::string& name) const {
    return faults_.count({operation, name}) != 0;
}

void Headless_pc::put_file(const std::string& name, const std::string& bytes) {
    if (memory_ != nullptr) {
        memory_->put(name, bytes);
        return;
    }
    // Written directly to the folder, without the store's save steps, and replaces what the file
    // held.
    std::ofstream out(directory_ / name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void Headless_pc::put_folder(const std::string& name) {
    if (memory_ != nullptr) {
        memory_->put_folder(name);
    } else {
        std::filesystem::create_directory(directory_ / name);
    }
}

void Headless_pc::remove_file(const std::string& name) {
    if (memory_ != nullptr) {
        memory_->remove(name);
    } else {
        std::filesystem::remove(directory_ / name);
    }
}

std::string Headless_pc::file_bytes(const std::string& name) const {
    if (memory_ != nullptr) {
        return memory_->bytes_of(name);
    }
    // A file that cannot be opened reads as an empty string, as a missing one does in memory.
    std::ifstream in(directory_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Headless_pc::has_file(const std::string& name) const {
    return memory_ != nullptr ? memory_->has(name) : std::filesystem::exists(directory_ / name);
}

std::set<std::string> Headless_pc::file_names() const {
    std::set<std::string> names;
    if (memory_ != nullptr) {
        for (const std::string& name : memory_->names()) {
            names.insert(name);
        }
        return names;
    }
    // Directory order is unspecified; the set puts the names in order. Folders are listed too.
    for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

int Headless_pc::file_exists(const char* name) {
    return failing(File_operation::exists, name) ? -1 : Emulated_pc::file_exists(name);
}

int Headless_pc::open_for_reading(const char* name) {
    return failing(File_operation::open_read, name) ? -1 : Emulated_pc::open_for_reading(name);
}

int Headless_pc::open_for_writing(const char* name) {
    // An injected failure returns before the store is asked, so the store records no failed save
    // for it.
    return failing(File_operation::open_write, name) ? -1 : Emulated_pc::open_for_writing(name);
}

int Headless_pc::read_file(int handle, void* buffer, std::uint16_t count) {
    if (failing(File_operation::read, files().name_of(handle))) {
        return -1;
    }
    return Emulated_pc::read_file(handle, buffer, count);
}

int Headless_pc::write_file(int handle, const void* buffer, std::uint16_t count) {
    if (failing(File_operation::write, files().name_of(handle))) {
        // As a full disk would: nothing lands, and the save is abandoned.
        files().abandon(handle);
        return -1;
    }
    return Emulated_pc::write_file(handle, buffer, count);
}

int Headless_pc::close_file(int handle) {
    if (failing(File_operation::close, files().name_of(handle))) {
        // The save must be given up before the real close, which would otherwise put the new file
        // in place. The close is still made so that the handle is released, and its result does
        // not matter.
        files().abandon(handle);
        Emulated_pc::close_file(handle);
        return -1;
    }
    return Emulated_pc::close_file(handle);
}

std::int32_t Headless_pc::file_length(int handle) {
    if (failing(File_operation::length, files().name_of(handle))) {
        return -1;
    }
    return Emulated_pc::file_length(handle);
}

int Headless_pc::copy_file(const char* name, const char* copy) {
    return failing(File_operation::copy, name) ? -1 : Emulated_pc::copy_file(name, copy);
}

std::uint8_t* Headless_pc::allocate_far(std::uint16_t size) {
    return fail_allocation_ ? nullptr : Emulated_pc::allocate_far(size);
}

void Headless_pc::console_write(const char* text) {
    // Keeps the text as given, control characters included, even after it has scrolled off the
    // screen.
    console_text_ += text;
    Emulated_pc::console_write(text);
}

void Headless_pc::press(int row, int column, std::uint8_t button) {
    // Row and column are narrowed to a byte, so values from 0 to 255 survive unchanged.
    keys_.push_back(Key_or_press::of_press(
        {static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column), button}));
}

Key_or_press Headless_pc::read_key_or_press() {
    // Checked first, because taking the front of an empty deque is undefined. keys_read_ counts
    // pointer presses as well as keys.
    if (keys_.empty()) {
        throw Keys_exhausted{};
    }
    Key_or_press next = keys_.front();
    keys_.pop_front();
    ++keys_read_;
    return next;
}

void Headless_pc::end_process(int status) {
    // Unwinds to the test instead of ending the test process. Program_exit has no std::exception
    // base, so it must be caught by its own type.
    throw Program_exit{status};
}

}  // namespace fenmoor
