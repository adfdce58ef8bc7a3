// The machine for tests: key bytes and pointer presses from a script, files in memory (or, for what
// only a real folder shows, in a temporary directory of its own), failures injected into any file
// operation or the far allocation, and everything it shows or wrote readable afterwards. Running
// out of keys ends the run with Keys_exhausted; ending the program ends it with Program_exit, so a
// test can look at the state either way.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "platform/emulated_pc.hpp"
#include "platform/headless/memory_files.hpp"

namespace fenmoor {

struct Keys_exhausted {};
struct Program_exit {
    int status;
};

enum class File_operation { exists, open_read, open_write, read, write, close, length, copy };

// Where the machine keeps its files.
enum class Storage { memory, folder };

class Headless_pc : public Emulated_pc {
  public:
    explicit Headless_pc(Display_adapter adapter = colour_display,
                         Storage storage = Storage::memory);
    ~Headless_pc() override;

    // --- Script and faults ---------------------------------------------------------------
    void type(std::initializer_list<std::uint8_t> bytes);
    void type(const std::string& bytes);
    // A press of the pointer at this cell, in line after the keys typed so far.
    void press(int row, int column, std::uint8_t button = left_button);
    // Keys and presses not read yet.
    std::size_t keys_left() const { return keys_.size(); }
    // Makes every later `operation` on the file `name` fail.
    void fail(File_operation operation, const std::string& name);
    void fail_allocation() { fail_allocation_ = true; }
    // Takes every fault away again.
    void heal() {
        faults_.clear();
        fail_allocation_ = false;
    }

    // --- The files -------------------------------------------------------------------------
    // The directory that stands for the current one, with Storage::folder; empty in memory.
    const std::filesystem::path& directory() const { return directory_; }
    void put_file(const std::string& name, const std::string& bytes);
    // A folder under the name: there, but no file.
    void put_folder(const std::string& name);
    void remove_file(const std::string& name);
    std::string file_bytes(const std::string& name) const;
    bool has_file(const std::string& name) const;
    // Every name there, in order.
    std::set<std::string> file_names() const;

    // Everything written to standard output.
    const std::string& console_text() const { return console_text_; }
    std::uint64_t keys_read() const { return keys_read_; }

    int file_exists(const char* name) override;
    int open_for_reading(const char* name) override;
    int open_for_writing(const char* name) override;
    int read_file(int handle, void* buffer, std::uint16_t count) override;
    int write_file(int handle, const void* buffer, std::uint16_t count) override;
    int close_file(int handle) override;
    std::int32_t file_length(int handle) override;
    // A failing copy is one whose `name` is the file the fault names.
    int copy_file(const char* name, const char* copy) override;
    std::uint8_t* allocate_far(std::uint16_t size) override;
    void console_write(const char* text) override;
    void display_hint(const Display_hint&) override {}  // cells are all it shows
    Key_or_press read_key_or_press() override;

  protected:
    void end_process(int status) override;

  private:
    struct Made_store {
        std::unique_ptr<File_store> files;
        std::filesystem::path directory;  // with Storage::folder
        Memory_files* memory = nullptr;   // with Storage::memory
    };
    static Made_store make_store(Storage storage);
    Headless_pc(Display_adapter adapter, Made_store made);
    bool failing(File_operation operation, const std::string& name) const;

    std::filesystem::path directory_;
    Memory_files* memory_ = nullptr;  // owned by the emulated PC, when the files are in memory
    std::deque<Key_or_press> keys_;
    std::set<std::pair<File_operation, std::string>> faults_;
    bool fail_allocation_ = false;
    std::string console_text_;
    std::uint64_t keys_read_ = 0;
};

}  // namespace fenmoor
