// The real reader, killed (SIGKILL) just before each file call of the quit's two saves: each
// file on disk is then the whole earlier file or the whole new one, and the next start removes
// what the killed save left. The reader runs in a pseudo-terminal of its own, under ptrace, which
// stops it at every system call, so that the kill comes before the call is made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string earlier_bookmarks = "\x05\x11mmmmmmmmmm";
const std::string new_bookmarks = std::string(1, '\0') + "mmmmmmmmmmm";  // the start page
const std::string earlier_colours = "\x1E\x60\x4F";
const std::string new_colours = "\x1E\x61\x4F";  // the door one foreground step up

// The keys of a run that keeps one bookmark and one door colour: Enter on the title; B, no to
// loading, S, Esc; C, D, Down, Esc; Q, then yes to each question. Each key is sent whole when the
// reader reads for the next one; the two answers that start a save are marked.
struct Key {
    std::string bytes;
    bool starts_save = false;
};
const std::vector<Key> keys = {
    {"\r"},     {"b"},    {"n"}, {"s"},       {"\x1B"},    {"c"}, {"d"},
    {"\x1BOB"}, {"\x1B"}, {"q"}, {"y", true}, {"y", true}, {"y"},
};

std::string read_whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_whole(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> leftovers_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".fenmoor-") != std::string::npos) {
            names.push_back(name);
        }
    }
    return names;
}

// The calls that reach files, and those of them whose first argument is a descriptor.
const std::set<long> path_calls = {
#ifdef SYS_open
    SYS_open,
#endif
#ifdef SYS_stat
    SYS_stat,      SYS_lstat,      SYS_access,   SYS_rename,     SYS_link,       SYS_unlink,
    SYS_readlink,  SYS_creat,
#endif
    SYS_openat,    SYS_newfstatat, SYS_statx,    SYS_faccessat,  SYS_faccessat2, SYS_renameat,
    SYS_renameat2, SYS_linkat,     SYS_unlinkat, SYS_readlinkat, SYS_fchmodat,   SYS_fchownat,
};
const std::set<long> descriptor_calls = {
    SYS_read,  SYS_write, SYS_pwrite64, SYS_writev, SYS_close,     SYS_fsync, SYS_fdatasync,
    SYS_fstat, SYS_flock, SYS_fchmod,   SYS_fchown, SYS_ftruncate, SYS_lseek, SYS_getdents64,
};

struct Call {
    long number;
    std::string what;  // for messages: the call's number and, for a descriptor, what it is
};

// One run of the reader in `folder`, stopped at each system call.
class Traced_reader {
  public:
    Traced_reader(const fs::path& folder, std::vector<Key> script) : script_(std::move(script)) {
        struct winsize size {};
        size.ws_row = 25;
        size.ws_col = 80;
        pid_ = ::forkpty(&terminal_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            if (::chdir(folder.c_str()) != 0) {
                ::_exit(126);
            }
            ::setenv("TERM", "xterm-256color", 1);
            ::unsetenv("NO_COLOR");
            // The leak checker of a sanitizer build traces the process itself, which a traced
            // process cannot allow.
            const char* sanitizer = ::getenv("ASAN_OPTIONS");
            const std::string options =
                std::string(sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0";
            ::setenv("ASAN_OPTIONS", options.c_str(), 1);
            ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
            ::raise(SIGSTOP);
            ::execl(FENMOOR_PROGRAM, FENMOOR_PROGRAM, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::fcntl(terminal_, F_SETFL, O_NONBLOCK);
        drainer_ = std::thread([this] { drain(); });
        int status = 0;
        ::waitpid(pid_, &status, 0);
        ::ptrace(PTRACE_SETOPTIONS, pid_, nullptr,
                 PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC);
        resume(0);
    }
    ~Traced_reader() {
        if (!ended_) {
            ::kill(pid_, SIGKILL);
            wait_for_end();
        }
        draining_done_ = true;
        drainer_.join();
        ::close(terminal_);
    }

    // Lets the reader run. `before` is asked before each file call made after a key that starts
    // a save, until the reader reads its next key; it returns true to kill the reader there.
    // Also ends (killing the reader) when it reads for a key after the script is spent. The
    // reader's exit status, or -1 when it was killed.
    int run(const std::function<bool(const Call&)>& before) {
        bool in_save = false;
        bool entering = true;  // syscall stops alternate: entry, then exit
        for (;;) {
            const std::optional<int> status = next_stop();
            if (!status) {
                return exit_status_;
            }
            if (!WIFSTOPPED(*status) || WSTOPSIG(*status) != (SIGTRAP | 0x80)) {
                resume(WIFSTOPPED(*status) && WSTOPSIG(*status) != SIGTRAP && (*status >> 16) == 0
                           ? WSTOPSIG(*status)
                           : 0);
                continue;
            }
            __ptrace_syscall_info info{};
            ::ptrace(PTRACE_GET_SYSCALL_INFO, pid_, sizeof info, &info);
            entering = info.op == PTRACE_SYSCALL_INFO_ENTRY;
            if (entering) {
                const long number = static_cast<long>(info.entry.nr);
                const int descriptor = static_cast<int>(info.entry.args[0]);
                if (waits_for_a_key(info)) {
                    in_save = false;
                    if (pending_ == 0) {
                        if (next_key_ == script_.size()) {
                            kill_now();
                            return exit_status_;
                        }
                        send(script_[next_key_++]);
                    }
                } else if (in_save && is_file_call(number, descriptor)) {
                    if (before(Call{number, describe(number, descriptor)})) {
                        kill_now();
                        return exit_status_;
                    }
                }
            } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && last_read_was_key_ &&
                       info.exit.rval > 0) {
                pending_ -= static_cast<std::size_t>(info.exit.rval);
                if (pending_ == 0 && save_key_pending_) {
                    in_save = true;
                    save_key_pending_ = false;
                }
            }
            last_read_was_key_ = entering && info.entry.nr == SYS_read && info.entry.args[0] == 0;
            resume(0);
        }
    }

  private:
    void send(const Key& key) {
        pending_ = key.bytes.size();
        save_key_pending_ = key.starts_save;
        if (::write(terminal_, key.bytes.data(), key.bytes.size()) !=
            static_cast<ssize_t>(key.bytes.size())) {
            ADD_FAILURE() << "the key could not be sent";
        }
    }

    // The reader waits for a key either in a read of standard input or in a wait for input
    // without a time limit (a wait with one is the terminal timing an Esc).
    static bool waits_for_a_key(const __ptrace_syscall_info& info) {
        const auto number = static_cast<long>(info.entry.nr);
        if (number == SYS_read) {
            return info.entry.args[0] == 0;
        }
        if (number == SYS_ppoll || number == SYS_pselect6) {
            return info.entry.args[number == SYS_ppoll ? 2 : 4] == 0;  // no timeout given
        }
#ifdef SYS_poll
        if (number == SYS_poll) {
            return static_cast<int>(info.entry.args[2]) < 0;
        }
#endif
        return false;
    }

    bool is_file_call(long number, int descriptor) const {
        if (path_calls.count(number) != 0) {
            return true;
        }
        if (descriptor_calls.count(number) == 0) {
            return false;
        }
        // Not the terminal: drawing the screen is no file call.
        const std::string target = descriptor_target(descriptor);
        return target.rfind("/dev/pts", 0) != 0 && target.rfind("/dev/tty", 0) != 0;
    }

    std::string descriptor_target(int descriptor) const {
        std::error_code error;
        const fs::path link = "/proc/" + std::to_string(pid_) + "/fd/" + std::to_string(descriptor);
        return fs::read_symlink(link, error).string();
    }

    std::string describe(long number, int descriptor) const {
        std::string text = "system call " + std::to_string(number);
        if (descriptor_calls.count(number) != 0) {
            text += " on " + descriptor_target(descriptor);
        }
        return text;
    }

    // Waits for the reader's next stop; nothing once it has ended.
    std::optional<int> next_stop() {
        int status = 0;
        if (::waitpid(pid_, &status, __WALL) != pid_ || WIFEXITED(status) || WIFSIGNALED(status)) {
            ended_ = true;
            exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return std::nullopt;
        }
        return status;
    }

    // Reads what the reader draws, all the time, so that it never waits on a full terminal.
    void drain() {
        char buffer[4096];
        while (!draining_done_) {
            struct pollfd output {
                terminal_, POLLIN, 0
            };
            if (::poll(&output, 1, 20) > 0 && ::read(terminal_, buffer, sizeof buffer) <= 0 &&
                errno != EAGAIN) {
                return;  // the reader is gone and the terminal with it
            }
        }
    }

    void resume(int signal) {
        ::ptrace(PTRACE_SYSCALL, pid_, nullptr, signal);
    }

    void kill_now() {
        ::kill(pid_, SIGKILL);
        wait_for_end();
        exit_status_ = -1;
    }

    void wait_for_end() {
        int status = 0;
        while (::waitpid(pid_, &status, __WALL) == pid_ && !WIFEXITED(status) &&
               !WIFSIGNALED(status)) {
            ::ptrace(PTRACE_CONT, pid_, nullptr, 0);
        }
        ended_ = true;
    }

    std::vector<Key> script_;
    pid_t pid_ = -1;
    int terminal_ = -1;
    std::size_t next_key_ = 0;
    std::size_t pending_ = 0;  // bytes of the last key not read yet
    bool save_key_pending_ = false;
    bool last_read_was_key_ = false;
    bool ended_ = false;
    int exit_status_ = -1;
    std::atomic<bool> draining_done_ = false;
    std::thread drainer_;
};

class Kill_during_save : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kill-during-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        fs::copy_file(FENMOOR_STORY_FILE, folder / "marshlnd.htx");
    }
    void TearDown() override { fs::remove_all(folder); }

    void put_earlier_files() {
        write_whole(folder / "bookmark.dat", earlier_bookmarks);
        write_whole(folder / "reed.cfg", earlier_colours);
    }

    fs::path folder;
};

TEST_F(Kill_during_save, AWholeRunSavesBothFilesWithTheirFileSynced) {
    put_earlier_files();
    std::vector<Call> calls;
    Traced_reader reader(folder, keys);
    EXPECT_EQ(reader.run([&](const Call& call) {
        calls.push_back(call);
        return false;
    }),
              0);
    EXPECT_EQ(read_whole(folder / "bookmark.dat"), new_bookmarks);
    EXPECT_EQ(read_whole(folder / "reed.cfg"), new_colours);
    EXPECT_TRUE(leftovers_in(folder).empty());
    // Each save writes, syncs the file, renames it into place and then syncs the folder.
    std::vector<long> order;
    for (const Call& call : calls) {
        if (call.number == SYS_write || call.number == SYS_fsync || call.number == SYS_rename ||
            call.number == SYS_renameat || call.number == SYS_renameat2) {
            order.push_back(call.number == SYS_renameat || call.number == SYS_renameat2
                                ? SYS_rename
                                : call.number);
        }
    }
    // The bookmarks were not loaded, so the earlier file is first kept as the backup: a second
    // name for it, put in place and its folder synced.
    EXPECT_EQ(read_whole(folder / "bookmark.bak"), earlier_bookmarks);
    const std::vector<long> one_save = {SYS_write, SYS_fsync, SYS_rename, SYS_fsync};
    std::vector<long> both = {SYS_rename, SYS_fsync};
    both.insert(both.end(), one_save.begin(), one_save.end());
    both.insert(both.end(), one_save.begin(), one_save.end());
    EXPECT_EQ(order, both);
}

TEST_F(Kill_during_save, EachFileIsWholeAtEveryCallAndTheNextStartCleansUp) {
    // How many file calls the two saves make, from a run that is not killed.
    int total = 0;
    {
        put_earlier_files();
        Traced_reader reader(folder, keys);
        reader.run([&](const Call&) {
            ++total;
            return false;
        });
    }
    ASSERT_GT(total, 8) << "two saves of several calls each";
    RecordProperty("file_calls", total);

    int left_something = 0;
    for (int kill_at = 0; kill_at < total; ++kill_at) {
        put_earlier_files();
        std::string killed_before;
        {
            int call = 0;
            Traced_reader reader(folder, keys);
            EXPECT_EQ(reader.run([&](const Call& next) {
                if (call++ != kill_at) {
                    return false;
                }
                killed_before = next.what;
                return true;
            }),
                      -1)
                << "the reader was killed";
        }
        SCOPED_TRACE("killed before file call " + std::to_string(kill_at) + ", " + killed_before);
        const std::string bookmarks = read_whole(folder / "bookmark.dat");
        const std::string colours = read_whole(folder / "reed.cfg");
        EXPECT_TRUE(bookmarks == earlier_bookmarks || bookmarks == new_bookmarks);
        EXPECT_TRUE(colours == earlier_colours || colours == new_colours);
        left_something += leftovers_in(folder).empty() ? 0 : 1;

        // The next start, up to its title screen.
        Traced_reader next(folder, {});
        next.run([](const Call&) { return false; });
        EXPECT_EQ(leftovers_in(folder), std::vector<std::string>{});
        EXPECT_EQ(read_whole(folder / "bookmark.dat"), bookmarks);
        EXPECT_EQ(read_whole(folder / "reed.cfg"), colours);
    }
    EXPECT_GT(left_something, 0) << "some kills came while a temporary file was there";
}

}  // namespace
