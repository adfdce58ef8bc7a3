#include "platform/dos_files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "platform/save_paths.hpp"

namespace fenmoor {
namespace {

class Dos_files_test : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dos-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        files = std::make_unique<Dos_files>(directory.string());
    }
    void TearDown() override {
        files.reset();
        std::filesystem::remove_all(directory);
    }
    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(directory / name, std::ios::binary) << bytes;
    }
    std::string contents(const std::string& name) {
        std::ifstream in(directory / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    int entries() {
        return static_cast<int>(std::distance(std::filesystem::directory_iterator(directory),
                                              std::filesystem::directory_iterator()));
    }

    std::filesystem::path directory;
    std::unique_ptr<Dos_files> files;
};

TEST_F(Dos_files_test, ReadsWholeFileAndItsLength) {
    put("reed.cfg", std::string("\x1E\x60\x4F", 3));
    EXPECT_EQ(files->exists("reed.cfg"), 0);
    EXPECT_EQ(files->exists("bookmark.dat"), -1);
    int handle = files->open_for_reading("reed.cfg");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(files->length(handle), 3);
    unsigned char buffer[8] = {};
    EXPECT_EQ(files->read(handle, buffer, 8), 3);  // asking for more than there is is no error
    EXPECT_EQ(buffer[1], 0x60);
    EXPECT_EQ(files->read(handle, buffer, 8), 0);
    EXPECT_EQ(files->close(handle), 0);
    EXPECT_EQ(files->close(handle), -1);
}

TEST_F(Dos_files_test, RefusesAnythingButABareName) {
    put("reed.cfg", "abc");
    std::filesystem::create_directory(directory / "sub");
    put("sub/reed.cfg", "abc");
    for (const char* name : {"", ".", "..", "sub/reed.cfg", "../reed.cfg", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(files->exists(name), -1);
        EXPECT_EQ(files->open_for_reading(name), -1);
        EXPECT_EQ(files->open_for_writing(name), -1);
    }
    EXPECT_EQ(files->open_for_reading("sub"), -1);  // a directory is not a file
    EXPECT_EQ(files->open_for_writing("sub"), -1);
}

TEST_F(Dos_files_test, WrittenFileReplacesTheOldOneOnlyWhenClosed) {
    put("bookmark.dat", "old contents");
    int handle = files->open_for_writing("bookmark.dat");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(files->write(handle, "new", 3), 3);
    EXPECT_EQ(contents("bookmark.dat"), "old contents");  // not yet in place
    EXPECT_EQ(files->close(handle), 0);
    EXPECT_EQ(contents("bookmark.dat"), "new");
    EXPECT_EQ(entries(), 1);  // no temporary file left behind

    struct stat status {};
    ASSERT_EQ(::stat((directory / "bookmark.dat").c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_NE(status.st_mode & S_IWUSR, 0u);  // an ordinary file, not read-only
}

TEST_F(Dos_files_test, CreatesAFileThatDidNotExist) {
    int handle = files->open_for_writing("reed.cfg");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(files->write(handle, "\x07\x60\x4F", 3), 3);
    EXPECT_EQ(files->close(handle), 0);
    EXPECT_EQ(contents("reed.cfg"), std::string("\x07\x60\x4F", 3));
}

TEST_F(Dos_files_test, AbandonedOrUnclosedSaveLeavesTheEarlierFile) {
    put("bookmark.dat", "earlier");
    int handle = files->open_for_writing("bookmark.dat");
    ASSERT_GE(handle, 0);
    files->write(handle, "half", 4);
    files->abandon(handle);
    EXPECT_EQ(files->close(handle), -1) << "nothing was saved";
    EXPECT_EQ(contents("bookmark.dat"), "earlier");

    // A run that ends while the file is still open (killed mid-save) keeps the earlier file too.
    handle = files->open_for_writing("bookmark.dat");
    files->write(handle, "half", 4);
    files.reset();
    EXPECT_EQ(contents("bookmark.dat"), "earlier");
    EXPECT_EQ(entries(), 1);
}

TEST_F(Dos_files_test, ReadAndWriteOnlyOnTheirOwnKindOfHandle) {
    put("reed.cfg", "abc");
    int reading = files->open_for_reading("reed.cfg");
    int writing = files->open_for_writing("other.cfg");
    char buffer[4];
    EXPECT_EQ(files->write(reading, "x", 1), -1);
    EXPECT_EQ(files->read(writing, buffer, 1), -1);
    EXPECT_EQ(files->read(999, buffer, 1), -1);
    EXPECT_EQ(files->length(999), -1);
    files->close(reading);
    files->close(writing);
}

// --- Saves that keep what protects and points to the file -----------------------------------

mode_t mode_of(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Saves `bytes` as the whole of `name`; the result of the open, or of the close when it opened.
int save(Dos_files& files, const char* name, const std::string& bytes) {
    int handle = files.open_for_writing(name);
    if (handle < 0) {
        return -1;
    }
    EXPECT_EQ(files.write(handle, bytes.data(), static_cast<std::uint16_t>(bytes.size())),
              static_cast<int>(bytes.size()));
    return files.close(handle);
}

// The names in a folder that a save of this machine writes while it runs.
std::vector<std::string> temporaries_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".fenmoor-") != std::string::npos) {
            names.push_back(name);
        }
    }
    return names;
}

TEST_F(Dos_files_test, AWriteProtectedFileIsNotReplaced) {
    put("bookmark.dat", "earlier");
    std::filesystem::permissions(directory / "bookmark.dat",
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::group_read |
                                     std::filesystem::perms::others_read);
    EXPECT_EQ(files->open_for_writing("bookmark.dat"), -1);
    EXPECT_EQ(contents("bookmark.dat"), "earlier");
    EXPECT_EQ(mode_of(directory / "bookmark.dat"), 0444u);
    EXPECT_EQ(entries(), 1);
}

TEST_F(Dos_files_test, TheOldFilesPermissionBitsAreKept) {
    for (mode_t mode : {0600u, 0640u, 0664u, 0620u}) {
        SCOPED_TRACE(mode);
        put("reed.cfg", "old");
        ASSERT_EQ(::chmod((directory / "reed.cfg").c_str(), mode), 0);
        EXPECT_EQ(save(*files, "reed.cfg", "new"), 0);
        EXPECT_EQ(contents("reed.cfg"), "new");
        EXPECT_EQ(mode_of(directory / "reed.cfg"), mode);
    }
}

TEST_F(Dos_files_test, TheAdministratorSavingAnotherUsersFileLeavesItTheirs) {
    put("bookmark.dat", "old");
    if (::chown((directory / "bookmark.dat").c_str(), 65534, 65534) != 0) {
        GTEST_SKIP() << "only the administrator can give a file to another user";
    }
    EXPECT_EQ(save(*files, "bookmark.dat", "new"), 0);
    struct stat status {};
    ASSERT_EQ(::stat((directory / "bookmark.dat").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, 65534u);
}

TEST_F(Dos_files_test, ANewFileGetsTheUsualModeForTheUmaskAndItsOwnerCanUseIt) {
    struct Case {
        mode_t umask;
        mode_t mode;
    };
    // A umask that would leave the owner out (the browser's C library starts with 0777) still
    // gives a file its owner can read and write again.
    for (const Case& c : {Case{022, 0644}, Case{027, 0640}, Case{077, 0600}, Case{0777, 0600}}) {
        SCOPED_TRACE(c.umask);
        std::filesystem::remove(directory / "reed.cfg");
        const mode_t earlier = ::umask(c.umask);
        EXPECT_EQ(save(*files, "reed.cfg", "new"), 0);
        ::umask(earlier);
        EXPECT_EQ(mode_of(directory / "reed.cfg"), c.mode);
    }
}

TEST_F(Dos_files_test, ASymbolicLinksTargetIsReplacedInItsOwnFolder) {
    struct Case {
        const char* name;
        std::string link;    // what bookmark.dat points to
        std::string target;  // the file that must get the new bytes, from the test folder
    };
    const Case cases[] = {
        {"relative", "keep/marks", "keep/marks"},
        {"up and across", "../" + directory.filename().string() + "/keep/marks", "keep/marks"},
        {"absolute", (directory / "keep/marks").string(), "keep/marks"},
        {"through a second link", "keep/link", "keep/marks"},
    };
    std::filesystem::create_directory(directory / "keep");
    std::filesystem::create_symlink("marks", directory / "keep/link");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put("keep/marks", "earlier");
        std::filesystem::remove(directory / "bookmark.dat");
        std::filesystem::create_symlink(c.link, directory / "bookmark.dat");
        ASSERT_EQ(::chmod((directory / c.target).c_str(), 0640), 0);

        int handle = files->open_for_writing("bookmark.dat");
        ASSERT_GE(handle, 0);
        // The new bytes are written beside the target, not beside the link.
        EXPECT_EQ(temporaries_in(directory).size(), 0u);
        const auto beside = temporaries_in(directory / "keep");
        ASSERT_EQ(beside.size(), 1u);
        EXPECT_TRUE(beside[0].starts_with(".marks.fenmoor-")) << beside[0];
        EXPECT_EQ(files->write(handle, "new", 3), 3);
        EXPECT_EQ(files->close(handle), 0);

        EXPECT_TRUE(std::filesystem::is_symlink(directory / "bookmark.dat"));
        EXPECT_EQ(std::filesystem::read_symlink(directory / "bookmark.dat"), c.link);
        EXPECT_EQ(contents(c.target), "new");
        EXPECT_EQ(mode_of(directory / c.target), 0640u);
        EXPECT_EQ(temporaries_in(directory / "keep").size(), 0u);
    }
}

TEST_F(Dos_files_test, ALinkToNothingYetCreatesItsTarget) {
    std::filesystem::create_directory(directory / "keep");
    std::filesystem::create_symlink("keep/colours", directory / "reed.cfg");
    EXPECT_EQ(save(*files, "reed.cfg", "new"), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(directory / "reed.cfg"));
    EXPECT_EQ(contents("keep/colours"), "new");
}

TEST_F(Dos_files_test, TheNewBytesGoIntoATemporaryFileOfItsOwnBesideTheTarget) {
    put("bookmark.dat", "earlier");
    int first = files->open_for_writing("bookmark.dat");
    int second = files->open_for_writing("bookmark.dat");
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    const auto names = temporaries_in(directory);
    ASSERT_EQ(names.size(), 2u);
    for (const std::string& name : names) {
        // mkstemp's six characters after the reader's own prefix.
        EXPECT_EQ(name.size(), std::string(".bookmark.dat.fenmoor-XXXXXX").size()) << name;
        EXPECT_TRUE(name.starts_with(".bookmark.dat.fenmoor-")) << name;
    }
    files->write(first, "one", 3);
    files->write(second, "two", 3);
    EXPECT_EQ(files->close(first), 0);
    EXPECT_EQ(files->close(second), 0);
    EXPECT_EQ(contents("bookmark.dat"), "two");
    EXPECT_EQ(entries(), 1);
}

// --- Opens that never wait ----------------------------------------------------------------------

TEST_F(Dos_files_test, ANameThatIsNoRegularFileFailsToOpenAtOnce) {
    ASSERT_EQ(::mkfifo((directory / "reed.cfg").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", directory / "bookmark.dat");
    std::filesystem::create_directory(directory / "marshlnd.htx");
    for (const char* name : {"reed.cfg", "bookmark.dat", "marshlnd.htx"}) {
        SCOPED_TRACE(name);
        auto opening =
            std::async(std::launch::async, [&] { return files->open_for_reading(name); });
        if (opening.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Let the blocked open go before failing, so that the test can end.
            ::close(::open((directory / name).c_str(), O_WRONLY | O_NONBLOCK));
            FAIL() << "the open waited";
        }
        EXPECT_EQ(opening.get(), -1);
        EXPECT_EQ(files->open_for_writing(name), -1);
        EXPECT_EQ(files->exists(name), 0) << "it is there, only not a file to use";
    }
    EXPECT_TRUE(std::filesystem::is_fifo(directory / "reed.cfg"));
    EXPECT_TRUE(temporaries_in(directory).empty());
}

// --- Leftovers of a save that was cut off ------------------------------------------------------

TEST_F(Dos_files_test, OnlyTheLeftoversOfCutOffSavesOfThatFileAreRemoved) {
    const std::vector<std::string> leftovers = {".bookmark.dat.fenmoor-Ab12Cd",
                                                ".bookmark.dat.fenmoor-zzzzzz"};
    const std::vector<std::string> kept = {
        ".bookmark.dat.fenmoor-Ab12C",    // not six characters
        ".bookmark.dat.fenmoor-Ab12Cde",  // not six characters
        ".bookmark.dat.fenmoor-Ab-2Cd",   // not mkstemp's characters
        "bookmark.dat.fenmoor-Ab12Cd",    // not hidden
        ".reed.cfg.fenmoor-Ab12Cd",       // another file's
        ".bookmark.dat.12345678.new",     // not this machine's pattern
        "bookmark.dat",
    };
    for (const std::string& name : leftovers) {
        put(name, "half");
    }
    for (const std::string& name : kept) {
        put(name, "other");
    }
    std::filesystem::create_directory(directory / ".bookmark.dat.fenmoor-Dir123");
    std::filesystem::create_symlink("bookmark.dat", directory / ".bookmark.dat.fenmoor-Lnk123");
    // A save still running keeps its file.
    Dos_files other(directory.string());
    int running = other.open_for_writing("bookmark.dat");
    ASSERT_GE(running, 0);
    const std::string running_name = temporaries_in(directory).front();

    files->remove_unfinished_saves("bookmark.dat");

    for (const std::string& name : leftovers) {
        EXPECT_FALSE(std::filesystem::exists(directory / name)) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_EQ(contents(name), "other") << name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(directory / ".bookmark.dat.fenmoor-Dir123"));
    EXPECT_TRUE(std::filesystem::is_symlink(directory / ".bookmark.dat.fenmoor-Lnk123"));
    other.write(running, "new", 3);
    EXPECT_EQ(other.close(running), 0) << running_name << " was taken from the running save";
    EXPECT_EQ(contents("bookmark.dat"), "new");
}

TEST_F(Dos_files_test, LeftoversBesideALinksTargetAreRemoved) {
    std::filesystem::create_directory(directory / "keep");
    std::filesystem::create_symlink("keep/marks", directory / "bookmark.dat");
    put("keep/.marks.fenmoor-Ab12Cd", "half");
    put("keep/marks", "earlier");
    files->remove_unfinished_saves("bookmark.dat");
    EXPECT_FALSE(std::filesystem::exists(directory / "keep/.marks.fenmoor-Ab12Cd"));
    EXPECT_EQ(contents("keep/marks"), "earlier");
}

// --- A copy kept before a file is replaced ----------------------------------------------------

TEST_F(Dos_files_test, ACopyKeepsTheBytesTheFileHadWhenItWasMade) {
    put("bookmark.dat", "earlier");
    put("bookmark.bak", "older still");
    ASSERT_EQ(::chmod((directory / "bookmark.dat").c_str(), 0640), 0);
    EXPECT_EQ(files->copy_file("bookmark.dat", "bookmark.bak"), 0);
    EXPECT_EQ(contents("bookmark.bak"), "earlier");
    EXPECT_EQ(mode_of(directory / "bookmark.bak"), 0640u);
    EXPECT_EQ(save(*files, "bookmark.dat", "new"), 0);
    EXPECT_EQ(contents("bookmark.dat"), "new");
    EXPECT_EQ(contents("bookmark.bak"), "earlier");
    EXPECT_EQ(entries(), 2);
}

TEST_F(Dos_files_test, ACopyOfALinkedFileIsAPlainFileBesideTheLink) {
    std::filesystem::create_directory(directory / "keep");
    put("keep/marks", "earlier");
    std::filesystem::create_symlink("keep/marks", directory / "bookmark.dat");
    EXPECT_EQ(files->copy_file("bookmark.dat", "bookmark.bak"), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(directory / "bookmark.bak"));
    EXPECT_EQ(contents("bookmark.bak"), "earlier");
    EXPECT_EQ(save(*files, "bookmark.dat", "new"), 0);
    EXPECT_EQ(contents("bookmark.bak"), "earlier");
    EXPECT_EQ(contents("keep/marks"), "new");
}

TEST_F(Dos_files_test, NoCopyOfWhatIsNotThere) {
    EXPECT_EQ(files->copy_file("bookmark.dat", "bookmark.bak"), -1);
    ASSERT_EQ(::mkfifo((directory / "reed.cfg").c_str(), 0600), 0);
    EXPECT_EQ(files->copy_file("reed.cfg", "reed.bak"), -1);
    EXPECT_EQ(files->copy_file("reed.cfg", "../reed.bak"), -1);
    EXPECT_EQ(entries(), 1);
}

TEST(Protected_links, AreFollowedOnlyWhereTheKernelsRuleWould) {
    struct Case {
        const char* name;
        uid_t link_owner;
        mode_t folder_mode;
        uid_t folder_owner;
        bool followed;
    };
    constexpr uid_t me = 1000;
    constexpr uid_t other = 1001;
    const Case cases[] = {
        {"my link in a shared folder", me, 01777, 0, true},
        {"another's link in a shared folder", other, 01777, 0, false},
        {"a link by the shared folder's owner", other, 01777, other, true},
        {"another's link in a folder that is not sticky", other, 0777, 0, true},
        {"another's link in a sticky folder others cannot write", other, 01775, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(may_follow_link(c.link_owner, c.folder_mode, c.folder_owner, me), c.followed);
    }
}

// A link planted in a shared sticky folder by another user, pointing at one of this user's files.
TEST_F(Dos_files_test, ALinkAnotherUserPlantedInASharedFolderIsNotWrittenThrough) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only the administrator can make a link that another user owns";
    }
    put("mine", "my own file");
    ASSERT_EQ(::chmod(directory.c_str(), 01777), 0);
    const uid_t other = 4242;
    for (const char* name : {"bookmark.dat", "reed.cfg", "bookmark.bak"}) {
        SCOPED_TRACE(name);
        std::filesystem::create_symlink("mine", directory / name);
        ASSERT_EQ(::lchown((directory / name).c_str(), other, other), 0);
    }
    EXPECT_EQ(files->open_for_writing("bookmark.dat"), -1);
    EXPECT_EQ(files->open_for_writing("reed.cfg"), -1);
    put("earlier", "earlier");
    EXPECT_EQ(files->copy_file("earlier", "bookmark.bak"), -1);
    EXPECT_EQ(contents("mine"), "my own file");
    EXPECT_EQ(files->failed_saves().at("bookmark.dat").reason,
              "it is a link that another user made in a shared folder");
    // The same link owned by the folder's owner is followed as before.
    ASSERT_EQ(::chown(directory.c_str(), other, other), 0);
    EXPECT_EQ(save(*files, "reed.cfg", "new"), 0);
    EXPECT_EQ(contents("mine"), "new");
    EXPECT_EQ(files->failed_saves().count("reed.cfg"), 0u) << "made good";
}

TEST_F(Dos_files_test, ANameThatCannotBeLookedAtExistsAndFailsToOpen) {
    std::filesystem::create_symlink("bookmark.dat", directory / "bookmark.dat");  // a loop
    EXPECT_EQ(files->exists("bookmark.dat"), 0);
    EXPECT_EQ(files->open_for_reading("bookmark.dat"), -1);
    EXPECT_EQ(files->copy_file("bookmark.dat", "bookmark.bak"), -1);
    EXPECT_EQ(files->exists("reed.cfg"), -1) << "only a name surely absent does not exist";
}

TEST_F(Dos_files_test, EachFailedSaveIsToldByItsStepAndReason) {
    int handle = files->open_for_writing("bookmark.dat");
    ASSERT_GE(handle, 0);
    files->abandon(handle);
    EXPECT_EQ(files->close(handle), -1);
    EXPECT_EQ(files->failed_saves().count("bookmark.dat"), 1u);
    EXPECT_EQ(save(*files, "bookmark.dat", "new"), 0);
    EXPECT_EQ(files->failed_saves().count("bookmark.dat"), 0u) << "made good by a later save";

    std::filesystem::create_directory(directory / "reed.cfg");
    EXPECT_EQ(files->open_for_writing("reed.cfg"), -1);
    EXPECT_EQ(files->failed_saves().at("reed.cfg").reason, "it is not a regular file");
}

TEST_F(Dos_files_test, ALockBesideAFileIsHeldByOneAtATimeAndLeavesNothing) {
    Dos_files other(directory.string());
    const int lock = files->lock_beside("bookmark.dat");
    ASSERT_GE(lock, 0);
    std::promise<void> trying;
    auto second = std::async(std::launch::async, [&] {
        trying.set_value();
        return other.lock_beside("bookmark.dat");
    });
    trying.get_future().wait();
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout)
        << "the second waits while the first holds the lock";
    files->unlock(lock);
    const int got = second.get();
    EXPECT_GE(got, 0) << "and has it once the first lets go";
    other.unlock(got);
    EXPECT_EQ(entries(), 0) << "no lock file is left";
}

// A disk that takes part of the bytes and then no more (here a file size limit of 2 bytes) fails
// the write, as one that takes none does, and the close after it fails too.
TEST_F(Dos_files_test, AShortWriteIsAFailedWrite) {
    put("reed.cfg", "old");
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 2;
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    int handle = files->open_for_writing("reed.cfg");
    const int written = handle < 0 ? -2 : files->write(handle, "new", 3);
    const int closed = handle < 0 ? -2 : files->close(handle);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(written, -1);
    EXPECT_EQ(closed, -1);
    EXPECT_EQ(contents("reed.cfg"), "old");
    EXPECT_EQ(files->failed_saves().at("reed.cfg").reason, std::strerror(EFBIG));
}

// A file the user may write, in a folder they may not: the save fails, and why names the folder.
TEST_F(Dos_files_test, AFolderThatCannotBeWrittenIsNamedInWhyTheSaveFailed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "the test becomes another user to be refused by the folder";
    }
    put("bookmark.dat", "earlier");
    ASSERT_EQ(::chmod((directory / "bookmark.dat").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(directory.c_str(), 0755), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Nobody, who may write the file but not the folder the administrator owns.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(2);
        }
        Dos_files as_nobody(directory.string());
        const bool refused = as_nobody.open_for_writing("bookmark.dat") == -1;
        const std::string why = as_nobody.failed_saves().count("bookmark.dat") != 0
                                    ? as_nobody.failed_saves().at("bookmark.dat").reason
                                    : "";
        const std::string expected = "no file can be made in the folder " +
                                     std::filesystem::canonical(directory).string() + ": " +
                                     std::strerror(EACCES);
        ::_exit(refused && why == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(contents("bookmark.dat"), "earlier");
}

}  // namespace
}  // namespace fenmoor
