// Files by bare name in one directory, with the results the old DOS file calls gave.
// A file opened for writing is written beside its final name and put in its place only when it
// is closed after every write succeeded, so a failed or interrupted save leaves the earlier file.
// A save honours what the user set on the earlier file: a file they may not write is not
// replaced, a symbolic link keeps pointing where it did (its target is replaced, in the target's
// own folder), and the permission bits stay; a link is followed for writing only where the
// kernel's protected-symlinks rule would follow it, so that a link planted in a shared sticky
// folder cannot turn a save against another of the user's files. No open ever waits: a name that
// is not a regular file (a named pipe, a device, a folder) does not open. Every failed save is
// remembered with its reason until a later save of the same name succeeds.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/file_store.hpp"

namespace fenmoor {

class Dos_files : public File_store {
  public:
    // `directory` is the folder that stands for the current directory; "" is the process's own.
    explicit Dos_files(std::string directory = "");
    ~Dos_files() override;
    Dos_files(const Dos_files&) = delete;
    Dos_files& operator=(const Dos_files&) = delete;

    // -1 only when the name is surely absent; a file that cannot even be looked at (its folder
    // unsearchable, an I/O error) exists, and its open then fails.
    int exists(const char* name) override;
    int open_for_reading(const char* name) override;
    int open_for_writing(const char* name) override;
    int read(int handle, void* buffer, std::uint16_t count) override;
    // -1 unless every byte was written: a short write is a failed one, and the save is given up.
    int write(int handle, const void* buffer, std::uint16_t count) override;
    // For a file opened for writing, 0 only when the new file is in place.
    int close(int handle) override;
    std::int32_t length(int handle) override;

    // Makes `copy` hold what `name` holds now, replacing an earlier `copy` in one step; `name`
    // stays as it is. 0 on success, -1 when `name` is no regular file or the copy cannot be made.
    int copy_file(const char* name, const char* copy) override;

    // Removes the temporary files that saves of `name` left when the process was killed in the
    // middle of them: only this machine's own names for them, beside the file they were to
    // replace, and only those that no running save still holds.
    void remove_unfinished_saves(const char* name) override;

    // Gives up a save: when the handle is closed, the earlier file stays as it was (and the close
    // fails).
    void abandon(int handle) override;

    // An exclusive advisory lock on a hidden lock file beside `name`, held until unlock(), so
    // that two readers in one folder take turns at reading and replacing the file. Waits a few
    // seconds at most for another reader; -1 when the lock cannot be had. The lock file is
    // removed again when it is let go.
    int lock_beside(const char* name) override;
    void unlock(int lock) override;

    const std::map<std::string, Save_failure>& failed_saves() const override {
        return failed_saves_;
    }

    // The name a handle was opened under, or "" for no such handle.
    std::string name_of(int handle) const override;

  private:
    struct Open_file {
        int descriptor = -1;
        std::string name;
        std::string temporary_path;  // set while writing
        std::string target_path;     // the file the temporary one replaces when closed
        bool write_failed = false;   // a write failed or the save was abandoned
    };

    std::string path_of(const std::string& name) const;
    void failed(const std::string& name, std::string reason);
    void failed_with_errno(const std::string& name);

    std::string directory_;
    std::map<int, Open_file> open_;
    std::map<int, int> locks_;  // lock handle to its descriptor
    std::map<int, std::string> lock_paths_;
    std::map<std::string, Save_failure> failed_saves_;
    int next_handle_ = 5;  // 0-4 were the DOS standard handles
};

}  // namespace fenmoor
