// The headless machine's files, in memory: the same results as the files of a real folder
// (bare names only, a save in place only when closed after every write succeeded, a name that
// is no file failing to open), without a system call, so that a test or a fuzz input costs no
// disk. One process holds them, so a lock is always had at once.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/file_store.hpp"

namespace fenmoor {

class Memory_files : public File_store {
  public:
    // --- What a test puts there and looks at -----------------------------------------------
    void put(const std::string& name, const std::string& bytes);
    // A name that stands for a folder: there, but no file to open or replace.
    void put_folder(const std::string& name);
    void remove(const std::string& name);
    // The bytes of a file, "" for none.
    std::string bytes_of(const std::string& name) const;
    bool has(const std::string& name) const { return entries_.count(name) != 0; }
    std::vector<std::string> names() const;

    int exists(const char* name) override;
    int open_for_reading(const char* name) override;
    int open_for_writing(const char* name) override;
    int read(int handle, void* buffer, std::uint16_t count) override;
    int write(int handle, const void* buffer, std::uint16_t count) override;
    int close(int handle) override;
    std::int32_t length(int handle) override;
    int copy_file(const char* name, const char* copy) override;
    void remove_unfinished_saves(const char*) override {}  // a save is never left half made
    void abandon(int handle) override;
    std::string name_of(int handle) const override;
    int lock_beside(const char* name) override;
    void unlock(int) override {}
    const std::map<std::string, Save_failure>& failed_saves() const override {
        return failed_saves_;
    }

  private:
    struct Entry {
        std::string bytes;
        bool folder = false;
    };
    struct Open_file {
        std::string name;
        bool writing = false;
        std::string bytes;      // a copy of the file as opened, or what is being written
        std::size_t at = 0;     // where the next read starts
        bool given_up = false;  // a write failed or the save was abandoned
    };

    const Entry* regular_file(const char* name) const;

    std::map<std::string, Entry> entries_;
    std::map<int, Open_file> open_;
    std::map<std::string, Save_failure> failed_saves_;
    int next_handle_ = 5;  // 0-4 were the DOS standard handles
};

}  // namespace fenmoor
