// The headless machine's files in memory give what the files of a real folder give, call for
// call, so that what the core's tests and the fuzz target show in memory holds on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos_files.hpp"
#include "platform/headless/memory_files.hpp"

namespace fenmoor {
namespace {

// One store of each kind, with the same files put in both.
struct Stores {
    Stores() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "file-stores-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so the pattern has to be a
        // writable string.
        folder = ::mkdtemp(pattern.data());
        disk = std::make_unique<Dos_files>(folder.string());
    }
    ~Stores() {
        // The store goes first, while its folder still exists; left to the member destructors, it
        // would outlive the folder.
        disk.reset();
        std::filesystem::remove_all(folder);
    }
    void put(const std::string& name, const std::string& bytes) {
        memory.put(name, bytes);
        // Written with plain stdio rather than through Dos_files, so the starting files do not
        // depend on the store being compared.
        std::FILE* file = std::fopen((folder / name).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    void put_folder(const std::string& name) {
        memory.put_folder(name);
        std::filesystem::create_directory(folder / name);
    }

    std::filesystem::path folder;
    std::unique_ptr<Dos_files> disk;
    Memory_files memory;
};

// What a script of calls gave: every result and every byte read, then the files' bytes.
std::vector<std::string> run(
    File_store& files, const std::function<void(File_store&, std::vector<std::string>&)>& script) {
    std::vector<std::string> seen;
    script(files, seen);
    return seen;
}

// Packs one whole read into a string, "got/length/closed:bytes", so that a difference in any
// result shows in the comparison. With "abc" in the file and a count of 8, a read giving 3, a
// length of 3 and a close giving 0 make "3/3/0:abc".
std::string bytes_read(File_store& files, const char* name, std::uint16_t count) {
    const int handle = files.open_for_reading(name);
    if (handle < 0) {
        return "no open";
    }
    std::string bytes(count, '\0');
    const int got = files.read(handle, bytes.data(), count);
    const std::int32_t length = files.length(handle);
    const int closed = files.close(handle);
    // A negative result from read must not reach the cast, where it would become a huge size; it
    // gives no bytes instead.
    return std::to_string(got) + "/" + std::to_string(length) + "/" + std::to_string(closed) + ":" +
           bytes.substr(0, got < 0 ? 0 : static_cast<std::size_t>(got));
}

// Gives "written/closed", or "no open" when the store refuses the name. The size is cast to 16
// bits, so bytes must be no longer than 65535.
std::string save(File_store& files, const char* name, const std::string& bytes, bool abandon) {
    const int handle = files.open_for_writing(name);
    if (handle < 0) {
        return "no open";
    }
    const int written = files.write(handle, bytes.data(), static_cast<std::uint16_t>(bytes.size()));
    if (abandon) {
        // The handle is still closed after being abandoned, so the result of that close is
        // compared too.
        files.abandon(handle);
    }
    const int closed = files.close(handle);
    return std::to_string(written) + "/" + std::to_string(closed);
}

// The cases hold no expected values: a script passes when both stores give the same list of
// strings, entry by entry.
TEST(File_stores, InMemoryGiveWhatAFolderGives) {
    struct Case {
        const char* name;
        std::function<void(File_store&, std::vector<std::string>&)> script;
    };
    const Case cases[] = {
        {"exists",
         [](File_store& f, auto& seen) {
             // In order: a file that is there, one that is not, a folder, an empty name, the
             // parent folder and a path with a separator.
             for (const char* name : {"reed.cfg", "bookmark.dat", "sub", "", "..", "a/b"}) {
                 seen.push_back(std::to_string(f.exists(name)));
             }
         }},
        {"read more than there is, and a folder",
         [](File_store& f, auto& seen) {
             seen.push_back(bytes_read(f, "reed.cfg", 8));
             // A count of 2 stops short of the 3 bytes in the file, while the length is still
             // asked for the whole file.
             seen.push_back(bytes_read(f, "reed.cfg", 2));
             seen.push_back(bytes_read(f, "sub", 2));
             seen.push_back(bytes_read(f, "bookmark.dat", 2));
         }},
        {"a save, then read back",
         [](File_store& f, auto& seen) {
             // No bookmark.dat exists at this point, so the save creates it; the read below asks
             // for 20 bytes to get past its 9.
             seen.push_back(save(f, "bookmark.dat", "new bytes", false));
             seen.push_back(bytes_read(f, "bookmark.dat", 20));
             seen.push_back(std::to_string(f.failed_saves().size()));
         }},
        {"an abandoned save leaves the earlier file and fails",
         [](File_store& f, auto& seen) {
             seen.push_back(save(f, "reed.cfg", "xyz", true));
             seen.push_back(bytes_read(f, "reed.cfg", 20));
             seen.push_back(std::to_string(f.failed_saves().count("reed.cfg")));
             // A second save under the same name, this time completed, shows whether the entry in
             // failed_saves outlasts a good save.
             seen.push_back(save(f, "reed.cfg", "xyz", false));
             seen.push_back(std::to_string(f.failed_saves().count("reed.cfg")));
         }},
        {"a folder cannot be saved over",
         [](File_store& f, auto& seen) {
             seen.push_back(save(f, "sub", "xyz", false));
             // at() needs an entry for "sub", so each store has to have recorded the failure, and
             // with the same reason word for word.
             seen.push_back(f.failed_saves().at("sub").reason);
         }},
        {"copies",
         [](File_store& f, auto& seen) {
             seen.push_back(std::to_string(f.copy_file("reed.cfg", "bookmark.bak")));
             seen.push_back(bytes_read(f, "bookmark.bak", 20));
             // The backup exists by now, so this and the next call try a missing file and a folder
             // as the source over an existing target; the last makes a folder the target.
             seen.push_back(std::to_string(f.copy_file("bookmark.dat", "bookmark.bak")));
             seen.push_back(std::to_string(f.copy_file("sub", "bookmark.bak")));
             seen.push_back(std::to_string(f.copy_file("reed.cfg", "sub")));
         }},
        {"handles of the wrong kind",
         [](File_store& f, auto& seen) {
             const int reading = f.open_for_reading("reed.cfg");
             seen.push_back(std::to_string(f.write(reading, "x", 1)));
             seen.push_back(f.name_of(reading));
             f.close(reading);
             const int writing = f.open_for_writing("reed.cfg");
             char byte = 0;
             seen.push_back(std::to_string(f.read(writing, &byte, 1)));
             f.close(writing);
             // The handle is already closed here, so both stores must also agree on a second close
             // and on the name of a stale handle.
             seen.push_back(std::to_string(f.close(writing)));
             seen.push_back(f.name_of(writing));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh stores for each case, since the scripts change files and the failure record.
        Stores stores;
        stores.put("reed.cfg", "abc");
        stores.put_folder("sub");
        EXPECT_EQ(run(stores.memory, c.script), run(*stores.disk, c.script));
    }
}

}  // namespace
}  // namespace fenmoor
