// Files by bare name in one directory, with the results the old DOS file calls gave.
// A file opened for writing is written beside its final name and put in its place only when it
// is closed after every write succeeded, so a failed or interrupted save leaves the earlier file.
// A save honours what the user set on the earlier file: a file they may not write is not
// replaced, a symbolic link keeps pointing where it did (its target is replaced, in the target's
// own folder), and the permission bits stay. No open ever waits: a name that is not a regular
// file (a named pipe, a device, a folder) does not open.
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

    // Makes `copy` hold what `name` holds now, replacing an earlier `copy` in one step; `name`
    // stays as it is. 0 on success, -1 when `name` is no regular file or the copy cannot be made.
    int copy_file(const char* name, const char* copy);

    // Removes the temporary files that saves of `name` left when the process was killed in the
    // middle of them: only this machine's own names for them, beside the file they were to
    // replace, and only those that no running save still holds.
    void remove_unfinished_saves(const char* name);

    // Gives up a save: when the handle is closed, the earlier file stays as it was.
    void abandon(int handle);

    // The name a handle was opened under, or "" for no such handle.
    std::string name_of(int handle) const;

  private:
    struct Open_file {
        int descriptor = -1;
        std::string name;
        std::string temporary_path;  // set while writing
        std::string target_path;     // the file the temporary one replaces when closed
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
