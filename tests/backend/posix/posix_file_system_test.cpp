// Runs against real files in a temporary folder.
#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <pwd.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace tav {
namespace {

using namespace std::string_literals;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

namespace fs = std::filesystem;

// The s suffix keeps the whole length; a plain literal would end at the NUL. Mixed line ends and
// bytes that are not valid UTF-8 reveal any text conversion on the way.
const std::string kArbitraryBytes = "line\r\nlone CR\rlone LF\nNUL\0end\xFF\xFE\xC2\xA5"s;

// A temporary folder that an unprivileged user may enter, removed with all it holds.
class PosixFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tavrolin-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // mkdtemp makes the folder with mode 0700, which would lock out the user nobody before the
        // right under test is even reached.
        fs::permissions(folder_, fs::perms(0755));
    }
    void TearDown() override {
        fs::permissions(folder_, fs::perms(0755));
        fs::remove_all(folder_);
    }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    // The mode is set after the bytes are written, so even 0444 or 0 can be asked for, and chmod,
    // unlike creation, is not cut down by the umask.
    void put(const std::string& name, const std::string& bytes, fs::perms mode = fs::perms(0644)) const {
        std::ofstream{path(name), std::ios::binary} << bytes;
        fs::permissions(path(name), mode);
    }
    std::string contentOf(const std::string& name) const {
        std::ifstream in{path(name), std::ios::binary};
        return {std::istreambuf_iterator<char>{in}, {}};
    }
    // Lists hidden names too, so a leftover temporary file shows up whatever it is called. The
    // order is unspecified, so several names need an unordered match.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator{folder_}) found.push_back(entry.path().filename().string());
        return found;
    }
    mode_t modeOf(const std::string& name) const {
        // Zeroed first, so a stat that fails gives mode 0 and not stray memory.
        struct stat info {};
        ::stat(path(name).c_str(), &info);
        // Drops the file type bits and keeps the permissions with setuid, setgid and sticky.
        return info.st_mode & 07777;
    }

    // Root passes every permission check, so a denied right is tried as the user nobody.
    static Status asUnprivilegedUser(const std::function<Status()>& operation) {
        // Without root the permission checks already apply, so the operation runs in this process.
        if (::geteuid() != 0) return operation();
        int channel[2];
        if (::pipe(channel) != 0) return Status::failure("no pipe");
        // Giving up root cannot be undone, so a child does it and the test process keeps its
        // rights. The child's memory is a copy, so its result has to come back through the pipe.
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            const passwd* nobody = ::getpwnam("nobody");
            // The order matters: after setuid the process may no longer change its groups, and it
            // would keep root's.
            const bool dropped = nobody && ::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 &&
                                 ::setuid(nobody->pw_uid) == 0;
            const Status result = dropped ? operation() : Status::failure("cannot become nobody");
            // The sign makes even a success non-empty: "+" alone is success, "-Permission denied"
            // a failure with its reason. Nothing at all means the child never got this far.
            const std::string report = (result.ok() ? "+"s : "-"s) + result.reason();
            // _exit skips the exit handlers and the buffered output inherited from the test
            // process, which would otherwise run and print twice.
            if (::write(channel[1], report.data(), report.size()) < 0) ::_exit(2);
            ::_exit(0);
        }
        ::close(channel[1]);
        std::string report;
        char buffer[256];
        // Ends when read returns 0, which needs every write end closed: the parent has just closed
        // its own and the child's goes when it exits.
        for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, got);
        ::close(channel[0]);
        ::waitpid(child, nullptr, 0);
        // Also reached when fork failed, since then no one wrote.
        if (report.empty()) return Status::failure("the unprivileged child reported nothing");
        return report[0] == '+' ? Status::success() : Status::failure(report.substr(1));
    }

    PosixFileSystem files_;
    fs::path folder_;
};

TEST_F(PosixFileSystemTest, IsFileOnlyForOrdinaryFilesFollowingLinks) {
    put("plain", "x");
    put(".hidden", "x");
    fs::create_directory(path("folder"));
    fs::create_symlink(path("plain"), path("link-to-file"));
    fs::create_symlink(path("folder"), path("link-to-folder"));
    // The target is never created, so following this link finds nothing.
    fs::create_symlink(path("gone"), path("dangling"));
    ::mkfifo(path("fifo").c_str(), 0644);
    const std::vector<std::pair<std::string, bool>> cases{
        {"plain", true},           {".hidden", true},   {"link-to-file", true}, {"folder", false},
        {"link-to-folder", false}, {"dangling", false}, {"missing", false},     {"fifo", false},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(files_.isFile(path(name)), file) << name;
}

TEST_F(PosixFileSystemTest, KeepsEveryByteThroughCreateReplaceAndRead) {
    ASSERT_TRUE(files_.createNew(path("list"), kArbitraryBytes));
    EXPECT_EQ(files_.read(path("list")).bytes, kArbitraryBytes);
    // One byte replaces a much longer content, so any old bytes left at the end would show.
    ASSERT_TRUE(files_.replace(path("list"), "\r"));
    EXPECT_EQ(files_.read(path("list")).bytes, "\r");
    ASSERT_TRUE(files_.replace(path("list"), ""));
    const FileContent empty = files_.read(path("list"));
    // An empty file and a failed read both give no bytes; the status tells them apart.
    EXPECT_TRUE(empty.status);
    EXPECT_EQ(empty.bytes, "");
}

TEST_F(PosixFileSystemTest, CreateNewNeverTouchesATakenName) {
    put("list", "old");
    fs::create_directory(path("folder"));
    struct Case {
        std::string path;
        std::string reason;
    };
    // A taken name is refused whether a file or a folder holds it, but the folder gets its own
    // reason.
    const std::vector<Case> cases{
        {path("list"), "File exists"},
        {path("folder"), "Is a directory"},
        {path("missing/list"), "No such file or directory"},
    };
    for (const Case& c : cases) EXPECT_EQ(files_.createNew(c.path, "new").reason(), c.reason) << c.path;
    EXPECT_EQ(contentOf("list"), "old");
}

TEST_F(PosixFileSystemTest, ReplaceKeepsThePermissionsAndLeavesNoTemporaryFile) {
    // 0640 is neither the usual 0644 of a new file nor the 0600 of mkstemp, so a mode that is not
    // carried over is noticed.
    put("list", "old", fs::perms(0640));
    ASSERT_TRUE(files_.replace(path("list"), "new"));
    EXPECT_EQ(contentOf("list"), "new");
    EXPECT_EQ(modeOf("list"), 0640u);
    EXPECT_THAT(names(), ElementsAre("list"));
}

TEST_F(PosixFileSystemTest, ReplaceCreatesAMissingFileUnderTheUmask) {
    // A new file asks for 0666, and 0666 without 027 leaves 0640. The umask belongs to the
    // process, so it is restored before the assertion, which may leave the test early.
    const mode_t previous = ::umask(027);
    const Status replaced = files_.replace(path("list"), "new");
    ::umask(previous);
    ASSERT_TRUE(replaced) << replaced.reason();
    EXPECT_EQ(contentOf("list"), "new");
    EXPECT_EQ(modeOf("list"), 0640u);
}

TEST_F(PosixFileSystemTest, ReplaceWritesTheTargetOfASymbolicLink) {
    fs::create_directory(path("real"));
    put("real/list", "old", fs::perms(0600));
    // A relative target counts from the folder of the link, not from the current folder, so
    // replace has to resolve it that way.
    fs::create_symlink("real/list", path("link"));
    fs::create_symlink(path("link"), path("link-to-link"));
    // Renaming a new file onto the given path would turn the link itself into a file; both links
    // must survive and the file at the end of the chain must change.
    ASSERT_TRUE(files_.replace(path("link-to-link"), "new"));
    EXPECT_TRUE(fs::is_symlink(path("link")));
    EXPECT_TRUE(fs::is_symlink(path("link-to-link")));
    EXPECT_EQ(contentOf("real/list"), "new");
    EXPECT_EQ(modeOf("real/list"), 0600u);
}

TEST_F(PosixFileSystemTest, ReplaceRefusesWhatAPlainWriteWouldRefuse) {
    // Renaming over a file needs rights on its folder only, so the file's own mode must be
    // respected separately. The row without a change of user expects this even when the tests run
    // as root.
    put("read-only", "old", fs::perms(0444));
    fs::create_directory(path("folder"));
    fs::create_directory(path("locked"));
    // The file may be written by anyone, but its folder takes no new names. The folder is locked
    // last, as the file could not be put there afterwards.
    put("locked/list", "old", fs::perms(0666));
    fs::permissions(path("locked"), fs::perms(0555));
    // A link to itself never reaches a file, so resolving it must end with an error.
    fs::create_symlink(path("loop"), path("loop"));
    struct Case {
        std::string name;
        bool unprivileged;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"read-only", false, "Permission denied"},
        {"read-only", true, "Permission denied"},
        {"locked/list", true, "Permission denied"},
        {"folder", false, "Is a directory"},
        {"loop", false, "Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        const auto replace = [&] { return files_.replace(path(c.name), "new"); };
        const Status result = c.unprivileged ? asUnprivilegedUser(replace) : replace();
        EXPECT_EQ(result.reason(), c.reason) << c.name;
    }
    EXPECT_EQ(contentOf("read-only"), "old");
    EXPECT_EQ(contentOf("locked/list"), "old");
    EXPECT_THAT(fs::is_directory(path("folder")), true);
}

// A full disk: writes past RLIMIT_FSIZE fail with EFBIG while SIGXFSZ is ignored, as the program does.
class FileSizeLimit {
public:
    // The signal is ignored before the limit falls, because the default action of SIGXFSZ ends the
    // process.
    explicit FileSizeLimit(rlim_t bytes) : previousHandler_{std::signal(SIGXFSZ, SIG_IGN)} {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        // Only the soft limit is lowered. The hard one stays, so the destructor may raise the
        // limit again without privileges.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undone in reverse: the limit goes up first, so the signal is never at its default while the
    // low limit still holds.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};

TEST_F(PosixFileSystemTest, WritesPastAFullDiskLeaveNoFileChangedAndNoneBehind) {
    const std::string old = "old content\r\n";
    put("list", old);
    const std::string large(100'000, 'x');
    Status replaced = Status::success();
    Status created = Status::success();
    {
        // Kept to this block so that the checks and the test's own output run without the limit.
        // Of the 100,000 bytes the first 4,096 still fit, so the failure comes after a partial
        // write that must be cleaned up.
        const FileSizeLimit limit{4096};
        replaced = files_.replace(path("list"), large);
        created = files_.createNew(path("new"), large);
    }
    EXPECT_EQ(replaced.reason(), "File too large");
    EXPECT_EQ(created.reason(), "File too large");
    EXPECT_EQ(contentOf("list"), old);
    EXPECT_THAT(names(), ElementsAre("list"));
}

TEST_F(PosixFileSystemTest, ReadReportsTheReason) {
    fs::create_directory(path("folder"));
    // Mode 0 stops an ordinary user but not root, hence the unprivileged row for this file.
    put("secret", "x", fs::perms(0));
    ::mkfifo(path("fifo").c_str(), 0644);
    struct Case {
        std::string name;
        bool unprivileged;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"missing", false, "No such file or directory"},
        {"folder", false, "Is a directory"},
        {"secret", true, "Permission denied"},
        // Without a writer a FIFO would block the read for ever.
        {"fifo", false, "Not an ordinary file"},
    };
    for (const Case& c : cases) {
        const auto read = [&] { return files_.read(path(c.name)).status; };
        const Status result = c.unprivileged ? asUnprivilegedUser(read) : read();
        EXPECT_EQ(result.reason(), c.reason) << c.name;
    }
}

TEST_F(PosixFileSystemTest, CopyReplacesTheDestinationWhole) {
    put("list", kArbitraryBytes);
    // The old backup has 44 bytes and the list 33, so writing over it without cutting it off would
    // leave 11 old bytes at the end.
    put("backup", "an older backup that is longer than the list", fs::perms(0600));
    ASSERT_TRUE(files_.copy(path("list"), path("backup")));
    EXPECT_EQ(contentOf("backup"), kArbitraryBytes);
    // The backup keeps its own mode and does not take over the list's 0644.
    EXPECT_EQ(modeOf("backup"), 0600u);
    ASSERT_TRUE(files_.copy(path("list"), path("new-backup")));
    EXPECT_EQ(contentOf("new-backup"), kArbitraryBytes);
}

TEST_F(PosixFileSystemTest, CopyThatFailsLeavesTheDestinationAsItWas) {
    put("list", "new");
    put("backup", "old");
    put("read-only-backup", "old", fs::perms(0444));
    struct Case {
        std::string from, to, reason;
    };
    // One row fails at the source and one at the destination; neither may touch the old backup or
    // leave an extra file.
    const std::vector<Case> cases{
        {"missing", "backup", "No such file or directory"},
        {"list", "read-only-backup", "Permission denied"},
    };
    for (const Case& c : cases) EXPECT_EQ(files_.copy(path(c.from), path(c.to)).reason(), c.reason) << c.from;
    EXPECT_EQ(contentOf("backup"), "old");
    EXPECT_EQ(contentOf("read-only-backup"), "old");
    EXPECT_THAT(names(), UnorderedElementsAreArray({"list", "backup", "read-only-backup"}));
}

TEST(FolderOf, GivesTheFolderThatHoldsThePath) {
    // A file directly under the root gives "/" and not an empty string, and a bare name gives ".",
    // so the result can always be used as a folder.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/opt/tavrolin/tavrolin", "/opt/tavrolin"}, {"/tavrolin", "/"}, {"tavrolin", "."}, {"bin/tavrolin", "bin"},
    };
    for (const auto& [path, folder] : cases) EXPECT_EQ(folderOf(path), folder) << path;
}

}  // namespace
}  // namespace tav
