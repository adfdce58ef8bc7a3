#include "platform/dos_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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
    EXPECT_EQ(files->close(handle), 0);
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

}  // namespace
}  // namespace fenmoor
