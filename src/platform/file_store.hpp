// Where the emulated PC keeps its files by bare name, with the results the old DOS file calls
// gave: the real folder of a front end (Dos_files), or memory for the headless machine. A file
// opened for writing replaces the earlier one only when it is closed after every write
// succeeded; a failed save is remembered with why until a later save of that name succeeds.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace fenmoor {

class File_store {
  public:
    virtual ~File_store() = default;

    // -1 only when the name is surely absent.
    virtual int exists(const char* name) = 0;
    virtual int open_for_reading(const char* name) = 0;
    virtual int open_for_writing(const char* name) = 0;
    virtual int read(int handle, void* buffer, std::uint16_t count) = 0;
    // -1 unless every byte was written.
    virtual int write(int handle, const void* buffer, std::uint16_t count) = 0;
    // For a file opened for writing, 0 only when the new file is in place.
    virtual int close(int handle) = 0;
    virtual std::int32_t length(int handle) = 0;
    // Makes `copy` hold what `name` holds now; `name` stays as it is.
    virtual int copy_file(const char* name, const char* copy) = 0;
    // Removes what saves of `name` left when the process was killed in the middle of them.
    virtual void remove_unfinished_saves(const char* name) = 0;
    // Gives up a save: when the handle is closed, the earlier file stays (and the close fails).
    virtual void abandon(int handle) = 0;
    // The name a handle was opened under, or "" for no such handle.
    virtual std::string name_of(int handle) const = 0;
    // An exclusive lock for taking turns at `name` with other readers; -1 when none can be had.
    virtual int lock_beside(const char* name) = 0;
    virtual void unlock(int lock) = 0;

    // Why a save of a file failed, as a line can tell it after the file's name.
    struct Save_failure {
        std::string reason;
    };
    // The files whose last save failed, by name.
    virtual const std::map<std::string, Save_failure>& failed_saves() const = 0;
};

// True for a plain file name: not empty, no directory separator, not "." or "..".
bool is_bare_file_name(const char* name);

}  // namespace fenmoor
