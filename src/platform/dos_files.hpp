// Files by bare name in one directory, with the results the old DOS file calls gave.
// A file opened for writing is written beside its final name and put in its place only when it
// is closed after every write succeeded, so a failed or interrupted save leaves the earlier file.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace fenmoor {

class Dos_files {
  public:
    // `directory` is the folder that stands for the current directory; "" is the process's own.
    explicit Dos_files(std::string directory = "");
    ~Dos_files();
    Dos_files(const Dos_files&) = delete;
    Dos_files& operator=(const Dos_files&) = delete;

    int exists(const char* name);
    int open_for_reading(const char* name);
    int open_for_writing(const char* name);
    int read(int handle, void* buffer, std::uint16_t count);
    int write(int handle, const void* buffer, std::uint16_t count);
    int close(int handle);
    std::int32_t length(int handle);

    // Gives up a save: when the handle is closed, the earlier file stays as it was.
    void abandon(int handle);

    // The name a handle was opened under, or "" for no such handle.
    std::string name_of(int handle) const;

  private:
    struct Open_file {
        int descriptor = -1;
        std::string name;
        std::string temporary_name;  // set while writing
        bool write_failed = false;   // a write returned -1, so the caller has told the user
        bool incomplete = false;     // a write stopped short without saying so
    };

    std::string path_of(const std::string& name) const;

    std::string directory_;
    std::map<int, Open_file> open_;
    int next_handle_ = 5;  // 0-4 were the DOS standard handles
};

// True for a plain file name: not empty, no directory separator, not "." or "..".
bool is_bare_file_name(const char* name);

}  // namespace fenmoor
