// Runs against real files in a temporary folder.
#include "platform/posix/files/posix_file_system.h"

#include <fcntl.h>
#include <pwd.h>
#include <grp.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/posix/files/save_temporaries.h"

namespace tav {
namespace {

using namespace std::string_literals;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

namespace fs = std::filesystem;

// The s suffix keeps the full length; built from a plain literal the string would end before the
// NUL. The bytes FF and FE occur in no valid UTF-8, so a text conversion on the way would show, as
// would a change of line ends.
const std::string kArbitraryBytes = "line\r\nlone CR\rlone LF\nNUL\0end\xFF\xFE\xC2\xA5"s;

// A temporary folder that an unprivileged user may enter, removed with all it holds.
class PosixFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tavrolin-files-XXXXXX").string();
        // mkdtemp writes the name it chose over the X's, so pattern must be a writable string and
        // is the folder's real name only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // mkdtemp makes the folder 0700, which would keep the user nobody out of every test file.
        fs::permissions(folder_, fs::perms(0755));
    }
    // A test may leave a folder read-only, which stops a normal user's removal of what it holds.
    void TearDown() override {
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        // The iterator hands out a folder before it descends into it, so the owner's rights are
        // back in time for the descent.
        for (const auto& entry : fs::recursive_directory_iterator{folder_}) {
            // Links are ruled out first because is_directory() follows them: the mode of a link's
            // target is not ours to change, and a link to itself cannot be resolved.
            if (!entry.is_symlink() && entry.is_directory())
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        }
        fs::remove_all(folder_);
    }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    // The stream is a temporary, closed at the end of its statement, so the bytes are in the file
    // before a mode such as 0 or 0444 can refuse them. Setting the mode afterwards also makes it
    // exact, whatever the umask.
    void put(const std::string& name, const std::string& bytes, fs::perms mode = fs::perms(0644)) const {
        std::ofstream{path(name), std::ios::binary} << bytes;
        fs::permissions(path(name), mode);
    }
    // A file that is missing or cannot be opened reads as empty here, so a test that expects no
    // content needs another check that the file exists.
    std::string contentOf(const std::string& name) const {
        std::ifstream in{path(name), std::ios::binary};
        return {std::istreambuf_iterator<char>{in}, {}};
    }
    // Hidden names are included, which is how a left-over temporary file is noticed, but
    // subfolders are not entered. The order is unspecified, so tests expecting several names
    // compare without order.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator{folder_}) found.push_back(entry.path().filename().string());
        return found;
    }
    mode_t modeOf(const std::string& name) const {
        struct stat info {};
        ::stat(path(name).c_str(), &info);
        // Drops the file type and keeps the permissions with the setuid, setgid and sticky bits. A
        // link gives the mode of its target.
        return info.st_mode & 07777;
    }

    // Root passes every permission check, so a denied right is tried as the user nobody.
    static Status asUnprivilegedUser(const std::function<Status()>& operation) {
        // Without root the permission checks already apply, so the operation runs right here.
        if (::geteuid() != 0) return operation();
        // As root the operation runs in a forked child that gives up its rights, so the test
        // process stays root. Only the files it touches and the report sent through this pipe come
        // back; variables the operation sets are lost with the child.
        int channel[2];
        if (::pipe(channel) != 0) return Status::failure("no pipe");
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            const passwd* nobody = ::getpwnam("nobody");
            // The order matters: once the user id is dropped, the process may no longer change its
            // groups. A failed step stops the chain.
            const bool dropped = nobody && ::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 &&
                                 ::setuid(nobody->pw_uid) == 0;
            // If the rights could not be dropped the operation must not run, since root would pass
            // the very check under test.
            const Status result = dropped ? operation() : Status::failure("cannot become nobody");
            // The first byte is the outcome and the rest the reason: a refusal travels as
            // "-Permission denied", a success as "+". A report is thus never empty, and an empty
            // one means that the child died early.
            const std::string report = (result.ok() ? "+"s : "-"s) + result.reason();
            // The child leaves by _exit so that it neither runs the test program's exit handlers
            // nor flushes output buffers copied from the parent.
            if (::write(channel[1], report.data(), report.size()) < 0) ::_exit(2);
            ::_exit(0);
        }
        ::close(channel[1]);
        // Reads to the end of the pipe, which comes only because the parent has closed its own
        // write end. Reading goes before waitpid, since a child blocked on a full pipe would never
        // end.
        std::string report;
        char buffer[256];
        for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, got);
        ::close(channel[0]);
        ::waitpid(child, nullptr, 0);
        if (report.empty()) return Status::failure("the unprivileged child reported nothing");
        return report[0] == '+' ? Status::success() : Status::failure(report.substr(1));
    }

    // The user the unprivileged operations run as owns the file or folder.
    void giveToUnprivilegedUser(const std::string& name) const {
        // Without root the operations run as the current user, who owns the files already.
        if (::geteuid() != 0) return;
        const passwd* nobody = ::getpwnam("nobody");
        // A failed ASSERT leaves only this helper; the calling test goes on, marked as failed.
        ASSERT_NE(nobody, nullptr);
        ASSERT_EQ(::chown(path(name).c_str(), nobody->pw_uid, nobody->pw_gid), 0) << name;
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
    // Making a link does not look at its target, so it can lead to a name that never exists.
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
    EXPECT_EQ(files_.read(path("list")).value(), kArbitraryBytes);
    // Much shorter than the content before it, so old bytes left behind would show; a lone CR also
    // reveals any line-end conversion.
    ASSERT_TRUE(files_.replace(path("list"), "\r"));
    EXPECT_EQ(files_.read(path("list")).value(), "\r");
    ASSERT_TRUE(files_.replace(path("list"), ""));
    // An empty file is a success with an empty string, which a caller must be able to tell from a
    // failed read.
    const Result<std::string> empty = files_.read(path("list"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, "");
}

TEST_F(PosixFileSystemTest, CreateNewNeverTouchesATakenName) {
    put("list", "old");
    fs::create_directory(path("folder"));
    struct Case {
        std::string path;
        std::string reason;
    };
    // Each name fails for its own reason: a file is in the way, a folder is in the way, or the
    // parent folder is missing and is not made on the side.
    const std::vector<Case> cases{
        {path("list"), "File exists"},
        {path("folder"), "Is a directory"},
        {path("missing/list"), "No such file or directory"},
    };
    for (const Case& c : cases) EXPECT_EQ(files_.createNew(c.path, "new").reason(), c.reason) << c.path;
    EXPECT_EQ(contentOf("list"), "old");
}

TEST_F(PosixFileSystemTest, ReplaceKeepsThePermissionsAndLeavesNoTemporaryFile) {
    // 0640 is neither the 0600 of a file from mkstemp nor the 0644 of a new file under the common
    // umask 022, so the check below passes only if the old mode was carried over.
    put("list", "old", fs::perms(0640));
    ASSERT_TRUE(files_.replace(path("list"), "new"));
    EXPECT_EQ(contentOf("list"), "new");
    EXPECT_EQ(modeOf("list"), 0640u);
    EXPECT_THAT(names(), ElementsAre("list"));
}

TEST_F(PosixFileSystemTest, ReplaceCreatesAMissingFileUnderTheUmask) {
    // A new file asks for 0666, and 0666 without the bits of 027 is 0640. The umask belongs to the
    // whole process, so it is put back before an ASSERT can leave the test.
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
    // A relative target is resolved from the link's own folder, not from the working directory.
    // The second link is absolute, so replace() has to get through both kinds to reach real/list.
    fs::create_symlink("real/list", path("link"));
    fs::create_symlink(path("link"), path("link-to-link"));
    ASSERT_TRUE(files_.replace(path("link-to-link"), "new"));
    // Renaming a new file onto the name given would turn the link itself into an ordinary file.
    EXPECT_TRUE(fs::is_symlink(path("link")));
    EXPECT_TRUE(fs::is_symlink(path("link-to-link")));
    EXPECT_EQ(contentOf("real/list"), "new");
    EXPECT_EQ(modeOf("real/list"), 0600u);
}

TEST_F(PosixFileSystemTest, ReplaceRefusesWhatAPlainWriteWouldRefuse) {
    put("read-only", "old", fs::perms(0444));
    fs::create_directory(path("folder"));
    fs::create_directory(path("locked"));
    put("locked/list", "old", fs::perms(0444));
    // Closed only after its file is in place, since a 0555 folder takes no new file from a normal
    // user.
    fs::permissions(path("locked"), fs::perms(0555));
    struct Case {
        std::string name;
        bool unprivileged;
        std::string reason;
    };
    // The first case keeps the test's own rights: even root, which could write to a 0444 file, is
    // expected to be refused. In the locked folder both an existing file and a new name are
    // refused.
    const std::vector<Case> cases{
        {"read-only", false, "Permission denied"},
        {"read-only", true, "Permission denied"},
        {"locked/list", true, "Permission denied"},
        {"locked/new", true, "Permission denied"},
        {"folder", false, "Is a directory"},
    };
    for (const Case& c : cases) {
        const auto replace = [&] { return files_.replace(path(c.name), "new"); };
        const Status result = c.unprivileged ? asUnprivilegedUser(replace) : replace();
        EXPECT_EQ(result.reason(), c.reason) << c.name;
    }
    EXPECT_EQ(contentOf("read-only"), "old");
    EXPECT_EQ(contentOf("locked/list"), "old");
    EXPECT_FALSE(fs::exists(path("locked/new")));
    EXPECT_THAT(fs::is_directory(path("folder")), true);
}

// The atomic replace needs a new file beside the old one; a plain write does not.
TEST_F(PosixFileSystemTest, AFolderThatRefusesNewFilesHasAWritableFileWrittenInPlace) {
    fs::create_directory(path("locked"));
    // When the test runs as root, nobody counts as "other" and may write through the last 6 of
    // 0646; without root the owner's 6 applies. The old text is longer than the new one, so a
    // write in place that did not truncate would leave a tail.
    put("locked/list", "old content that is longer", fs::perms(0646));
    put("list", "backup source", fs::perms(0644));
    put("locked/backup", "old backup", fs::perms(0666));
    fs::permissions(path("locked"), fs::perms(0555));

    const Status replaced = asUnprivilegedUser([&] { return files_.replace(path("locked/list"), "new"); });
    EXPECT_TRUE(replaced) << replaced.reason();
    EXPECT_EQ(contentOf("locked/list"), "new");
    EXPECT_EQ(modeOf("locked/list"), 0646u);
    // copy() has to fall back to writing in place as replace() does, since no new file can be made
    // beside the backup either.
    const Status copied = asUnprivilegedUser([&] { return files_.copy(path("list"), path("locked/backup")); });
    EXPECT_TRUE(copied) << copied.reason();
    EXPECT_EQ(contentOf("locked/backup"), "backup source");
    std::vector<std::string> inside;
    for (const auto& entry : fs::directory_iterator{path("locked")}) inside.push_back(entry.path().filename().string());
    // Neither operation may leave a trial or temporary file in the folder.
    EXPECT_THAT(inside, UnorderedElementsAreArray({"list", "backup"}));
}

// A device node of our own where root may make one; /dev/null, which nobody else can replace, otherwise.
std::string deviceFor(const std::string& node) {
    // Root can be refused a device node too, as in a container, so the call itself decides. When
    // it fails there is nothing at the node's name and the caller links to /dev/null.
    if (::geteuid() == 0 && ::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) return node;
    return "/dev/null";
}

// bind() makes the socket's file, which stays after the descriptor is closed, so nothing listens
// behind the name.
void bindSocket(const std::string& at) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds; the zeroed structure supplies the
    // terminator. The path must fit, as a longer one would be cut.
    at.copy(address.sun_path, sizeof address.sun_path - 1);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
}

// Each is refused by every operation with what it is, and stays what it was.
TEST_F(PosixFileSystemTest, WhatIsNoFileIsNeverReadTruncatedOrReplaced) {
    put("list", "list");
    fs::create_symlink(deviceFor(path("node")), path("device"));
    ::mkfifo(path("fifo").c_str(), 0666);
    bindSocket(path("socket"));
    fs::create_symlink(path("gone"), path("dangling"));
    // The link names itself, so resolving it never ends and the system gives up with an error.
    fs::create_symlink(path("loop"), path("loop"));
    struct Case {
        std::string name, reason;
        fs::file_type type;
    };
    const std::vector<Case> cases{
        {"device", "it is a device, not a file", fs::file_type::character},
        {"fifo", "it is a named pipe (FIFO), not a file", fs::file_type::fifo},
        {"socket", "it is a socket, not a file", fs::file_type::socket},
        {"dangling", "it is a link to nothing", fs::file_type::symlink},
        {"loop", "it is a link that leads back to itself", fs::file_type::symlink},
    };
    // Each entry is tried as source and as destination. A plain open of the FIFO would wait for a
    // peer that never comes, so a lost check shows as a hanging test rather than a failed one.
    for (const Case& c : cases) {
        const std::string at = path(c.name);
        EXPECT_EQ(files_.read(at).reason(), c.reason) << c.name;
        EXPECT_EQ(files_.createNew(at, "new").reason(), c.reason) << c.name;
        EXPECT_EQ(files_.replace(at, "new").reason(), c.reason) << c.name;
        EXPECT_EQ(files_.copy(path("list"), at).reason(), c.reason) << c.name;
        EXPECT_EQ(files_.copy(at, path("copy")).reason(), c.reason) << c.name;
        // The two bad links are asked for their own type, since status() would follow them to
        // nothing or round in a circle. The others are followed to what they are or lead to.
        const fs::file_type type = c.type == fs::file_type::symlink ? fs::symlink_status(at).type() : fs::status(at).type();
        EXPECT_EQ(type, c.type) << c.name;
    }
    // Opening a dangling link with the right to create would make its target, so the refusal must
    // come before that.
    EXPECT_FALSE(fs::exists(path("gone")));
    // Copying from a refused source must not leave even an empty destination.
    EXPECT_FALSE(fs::exists(path("copy")));
    // This holds also where no node could be made and the name does not exist.
    EXPECT_FALSE(fs::is_regular_file(path("node")));
}

// A full disk: writes past RLIMIT_FSIZE fail with EFBIG while SIGXFSZ is ignored, as the program does.
class FileSizeLimit {
public:
    // The signal is ignored in the initializer, before the body sets the limit, because the
    // default action of SIGXFSZ ends the process.
    explicit FileSizeLimit(rlim_t bytes) : previousHandler_{std::signal(SIGXFSZ, SIG_IGN)} {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        // Only the soft limit is lowered: a normal user could not raise a lowered hard limit
        // again.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undone in reverse order, so that the signal stays ignored for as long as the limit holds.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // A copy would restore the limit and the handler a second time, perhaps in the middle of
    // another limit's life.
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
    // Declared outside the block so that the results outlive the limit. It holds for every file
    // the process writes, the test's own output included, so nothing is checked or printed while
    // it is in force.
    Status replaced = Status::success();
    Status created = Status::success();
    {
        // Of the 100,000 bytes the first 4096 still fit and what follows fails, so both operations
        // stop with a partly written file that they have to remove.
        const FileSizeLimit limit{4096};
        replaced = files_.replace(path("list"), large);
        created = files_.createNew(path("new"), large);
    }
    EXPECT_EQ(replaced.reason(), "File too large");
    EXPECT_EQ(created.reason(), "File too large");
    EXPECT_EQ(contentOf("list"), old);
    // The listing includes hidden names, so it rules out a partial "new" as well as a temporary
    // file beside the list.
    EXPECT_THAT(names(), ElementsAre("list"));
}

TEST_F(PosixFileSystemTest, ReadReportsTheReason) {
    fs::create_directory(path("folder"));
    // Mode 0 refuses the owner as well, so the case also works when the tests do not run as root.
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
        {"fifo", false, "it is a named pipe (FIFO), not a file"},
    };
    for (const Case& c : cases) {
        // Reduced to its status because the unprivileged child can send back only a Status, not
        // the content.
        const auto read = [&] { return files_.read(path(c.name)).status(); };
        const Status result = c.unprivileged ? asUnprivilegedUser(read) : read();
        EXPECT_EQ(result.reason(), c.reason) << c.name;
    }
}

TEST_F(PosixFileSystemTest, CopyReplacesTheDestinationWhole) {
    put("list", kArbitraryBytes, fs::perms(0600));
    // 44 bytes against the list's 33, and with another mode, so neither an old tail nor the old
    // permissions can go unnoticed.
    put("backup", "an older backup that is longer than the list", fs::perms(0644));
    ASSERT_TRUE(files_.copy(path("list"), path("backup")));
    EXPECT_EQ(contentOf("backup"), kArbitraryBytes);
    EXPECT_EQ(modeOf("backup"), 0600u) << "the backup keeps the list file's permissions";
    // With no umask a new file could come out as 0666; 0600 below therefore has to come from the
    // list itself.
    const mode_t previous = ::umask(0);
    const Status copied = files_.copy(path("list"), path("new-backup"));
    ::umask(previous);
    ASSERT_TRUE(copied);
    EXPECT_EQ(contentOf("new-backup"), kArbitraryBytes);
    EXPECT_EQ(modeOf("new-backup"), 0600u);
}

TEST_F(PosixFileSystemTest, CopyThatFailsLeavesTheDestinationAsItWas) {
    put("list", "new");
    put("backup", "old");
    struct Case {
        std::string from, to, reason;
    };
    fs::create_directory(path("folder-backup"));
    // The first case fails at the source, where the backup must not have been emptied yet; the
    // second fails at the destination.
    const std::vector<Case> cases{
        {"missing", "backup", "No such file or directory"},
        {"list", "folder-backup", "Is a directory"},
    };
    for (const Case& c : cases) EXPECT_EQ(files_.copy(path(c.from), path(c.to)).reason(), c.reason) << c.from;
    EXPECT_EQ(contentOf("backup"), "old");
    EXPECT_THAT(names(), UnorderedElementsAreArray({"list", "backup", "folder-backup"}));
}

// A save onto a read-only list copies it first, so its backup becomes read-only too; once the list
// is writable again, that backup must not refuse the next save's copy. Tried as the files' owner
// without root's rights, in a folder that takes new files and in one that refuses them.
TEST_F(PosixFileSystemTest, CopyReplacesAReadOnlyBackupOfItsOwn) {
    // The first folder lets the backup be replaced by a new file. The second allows neither a new
    // file nor a plain write to the 0444 backup, which leaves only the owner's right to change a
    // mode.
    for (const fs::perms folderMode : {fs::perms(0755), fs::perms(0555)}) {
        // The mode is written in decimal, so the folders are own-493 for 0755 and own-365 for
        // 0555.
        const std::string folder = "own-" + std::to_string(static_cast<int>(folderMode));
        fs::create_directory(path(folder));
        put(folder + "/list", "the list, writable again", fs::perms(0644));
        put(folder + "/backup", "a backup left read-only", fs::perms(0444));
        for (const std::string& name : {folder + "/list", folder + "/backup", folder}) giveToUnprivilegedUser(name);
        // Set last, because without root the closed folder would not have taken the two files.
        fs::permissions(path(folder), folderMode);

        const Status copied =
            asUnprivilegedUser([&] { return files_.copy(path(folder + "/list"), path(folder + "/backup")); });
        EXPECT_TRUE(copied) << folder << ": " << copied.reason();
        EXPECT_EQ(contentOf(folder + "/backup"), "the list, writable again") << folder;
        EXPECT_EQ(modeOf(folder + "/backup"), 0644u) << folder << ": the backup has the list's permissions";
    }
}

// Holds an open file description lock on the file, as a save holds its temporary file.
FileDescriptor holdLocked(const std::string& path) {
    // The lock belongs to this open file rather than to the process, so it conflicts with another
    // open of the same file even within the test process. It lasts until the returned descriptor
    // is closed, so the caller must keep it.
    FileDescriptor fd{::open(path.c_str(), O_RDWR | O_CLOEXEC)};
    // Zeroed, the structure starts at the beginning of the file with length 0, which means to its
    // end however far it grows; this kind of lock also needs a process id of 0.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    // A file that cannot be opened or locked gives an empty descriptor, which the caller has to
    // check for.
    if (!fd.valid() || ::fcntl(fd.get(), F_OFD_SETLK, &whole) != 0) return FileDescriptor{};
    return fd;
}

// A save killed before its rename leaves a full-size hidden temporary file of the program's own
// mark; the next save of that file removes those that no writer holds, and nothing else: no name
// of the user's that merely looks like one (an editor's backup, an older pattern).
TEST_F(PosixFileSystemTest, ASaveRemovesOnlyItsOwnMarkedTemporariesThatNobodyHolds) {
    put("list", "old");
    struct Case {
        std::string name;
        bool removed;
    };
    // A name goes only if it is a dot, the list's name, ".tavrolin-tmp." and exactly six letters
    // or digits. The near misses each break one part: a1B2c has five, a1B2-3 a dash, another goes
    // on with ".x", and one lacks the leading dot.
    const std::vector<Case> cases{
        {".list.tavrolin-tmp.a1B2c3", true},    // its writer was killed
        {".list.tavrolin-tmp.Held01", false},   // another save is writing it now
        {".list.backup", false},                // six letters, the user's own
        {".list.orig01", false},
        {".list.2024.backup", false},           // "2024" is no writer's process id
        {".list.12345.a1B2c3", false},
        {".list.swp", false},
        {".list.tavrolin-tmp.a1B2c", false},
        {".list.tavrolin-tmp.a1B2c3.x", false},
        {".list.tavrolin-tmp.a1B2-3", false},
        {"list.tavrolin-tmp.a1B2c3", false},
        {".other.tavrolin-tmp.a1B2c3", false},  // another file's
    };
    for (const Case& c : cases) {
        put(c.name, "a temporary");
        // All are two hours old, so age cannot be what spares a file: Held01 differs from the
        // removed one in its lock alone.
        fs::last_write_time(path(c.name), fs::file_time_type::clock::now() - std::chrono::hours{2});
    }
    // Has to live until after the replace, as closing it would release the lock.
    const FileDescriptor writer = holdLocked(path(".list.tavrolin-tmp.Held01"));
    ASSERT_TRUE(writer.valid());
    // Its name fits the pattern in full and no one locks it, so only its being a link keeps it.
    fs::create_symlink("list", path(".list.tavrolin-tmp.d4E5f6"));

    // What the start names as left by a killed save is exactly what the save removes.
    EXPECT_EQ(files_.unfinishedSavesOf(path("list")), std::vector<std::string>{path(".list.tavrolin-tmp.a1B2c3")});
    ASSERT_TRUE(files_.replace(path("list"), "new"));
    EXPECT_EQ(contentOf("list"), "new");
    for (const Case& c : cases) EXPECT_EQ(fs::exists(path(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_symlink(path(".list.tavrolin-tmp.d4E5f6"))) << "only ordinary files are removed";
}

// A list that is a link into another folder (a dotfiles folder) is written there, and only the
// marked temporary files of its target are cleaned up there; the link's own folder is left as it is.
TEST_F(PosixFileSystemTest, ASaveThroughALinkCleansUpOnlyTheTargetsMarkedTemporaries) {
    fs::create_directory(path("dotfiles"));
    put("dotfiles/tavrolin.ini", "old");
    fs::create_symlink("dotfiles/tavrolin.ini", path("Tavrolin.cfg"));
    // The name to match is the target's, tavrolin.ini. A marked file named after the link stays
    // even in the target's folder.
    const std::vector<std::pair<std::string, bool>> cases{
        {"dotfiles/.tavrolin.ini.tavrolin-tmp.a1B2c3", true},
        {"dotfiles/.tavrolin.ini.backup", false},
        {"dotfiles/.Tavrolin.cfg.tavrolin-tmp.a1B2c3", false},
        {".Tavrolin.cfg.tavrolin-tmp.a1B2c3", false},  // not in the folder the save writes into
        {".Tavrolin.cfg.backup", false},
    };
    for (const auto& [name, removed] : cases) put(name, "x");

    // Asked by the link's path, the answer names the file in the target's folder.
    EXPECT_EQ(files_.unfinishedSavesOf(path("Tavrolin.cfg")),
              std::vector<std::string>{path("dotfiles/.tavrolin.ini.tavrolin-tmp.a1B2c3")});
    ASSERT_TRUE(files_.replace(path("Tavrolin.cfg"), "new"));
    EXPECT_EQ(contentOf("dotfiles/tavrolin.ini"), "new");
    EXPECT_TRUE(fs::is_symlink(path("Tavrolin.cfg")));
    for (const auto& [name, removed] : cases) EXPECT_EQ(fs::exists(path(name)), !removed) << name;
}

// A writer in another pid namespace has a process id there that means nothing here; its lock
// still holds.
TEST_F(PosixFileSystemTest, ASaveLeavesTheTemporaryOfAWriterInAnotherPidNamespace) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a pid namespace";
    put("list", "old");
    // The writer uses ready to say that its temporary file exists; done keeps it alive, and its
    // lock held, until the save is over.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t outer = ::fork();
    if (outer == 0) {
        ::close(ready[0]);
        ::close(done[1]);
        // The writer is the first process of a new namespace, its process id there 1.
        if (::unshare(CLONE_NEWPID) != 0) ::_exit(3);
        // unshare puts only later children into the new namespace, not the caller, hence this
        // second fork.
        const pid_t writer = ::fork();
        if (writer == 0) {
            std::string temporary;
            // Makes the temporary file as a real save would and fills in its name; the lock lasts
            // as long as fd is open.
            const FileDescriptor fd = createLockedTemporary(path("list"), temporary);
            const char name = fd.valid() ? 'y' : 'n';
            if (::write(ready[1], &name, 1) != 1) ::_exit(2);
            char end;
            // Nothing is ever sent: the read returns when the test closes the last write end. The
            // writer holds none itself, because the outer child closed its copy before this fork.
            static_cast<void>(::read(done[0], &end, 1));
            ::unlink(temporary.c_str());
            ::_exit(0);
        }
        // Passes the writer's outcome on: 2 when it could not report, 4 when a signal ended it.
        // Code 3 above means that there was no namespace.
        int status = 0;
        ::waitpid(writer, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 4);
    }
    ::close(ready[1]);
    ::close(done[0]);
    char made = 0;
    // If a child fails early, the last write end closes with it and the read returns 0, so the
    // test fails here instead of waiting.
    ASSERT_EQ(::read(ready[0], &made, 1), 1);
    ASSERT_EQ(made, 'y');
    std::vector<std::string> before = names();

    const Status saved = files_.replace(path("list"), "new");
    // Listed before the writer is released, since it then deletes its own temporary file.
    const std::vector<std::string> after = names();
    ::close(done[1]);
    ::close(ready[0]);
    int status = 0;
    ::waitpid(outer, &status, 0);

    // Checked only now that the children are released and waited for, so a failed ASSERT leaves no
    // process behind.
    ASSERT_TRUE(saved) << saved.reason();
    EXPECT_THAT(after, UnorderedElementsAreArray(before));
    // Without this the comparison above would also pass if there had been no temporary file to
    // spare.
    EXPECT_EQ(before.size(), 2u) << "the list and the writer's temporary file";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Another user's file of the pattern in a shared folder is left alone.
TEST_F(PosixFileSystemTest, ASaveLeavesAnotherUsersTemporaries) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    // The name fits the pattern and no one holds a lock, so the owner is the only reason to keep
    // it; root would be able to delete it.
    const std::string name = ".list.tavrolin-tmp.a1B2c3";
    put("list", "old");
    put(name, "another user's");
    giveToUnprivilegedUser(name);
    ASSERT_TRUE(files_.replace(path("list"), "new"));
    EXPECT_TRUE(fs::exists(path(name)));
}

// In a sticky folder that everyone may write (/tmp, a shared folder), another user may plant a link
// named like the backup that leads to a file of ours; it is followed only when the kernel's
// protected_symlinks rule would follow it: a link of our own or of the folder's owner.
TEST_F(PosixFileSystemTest, LinksInAStickyWorldWritableFolderAreFollowedOnlyWhenOwnedByUsOrTheFoldersOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    struct Case {
        std::string name;
        fs::perms folderMode;
        bool linkIsAnotherUsers, folderIsTheirs;
        bool followed;
    };
    // The rule applies only where the folder is both sticky and open to all: 0777 lacks the first
    // and 01775 the second, so there even another user's link is followed. In the three 01777
    // cases the link's owner decides.
    const std::vector<Case> cases{
        {"another user's link", fs::perms(01777), true, false, false},
        {"our own link", fs::perms(01777), false, false, true},
        {"the folder owner's link", fs::perms(01777), true, true, true},
        {"not sticky", fs::perms(0777), true, false, true},
        {"sticky, not world-writable", fs::perms(01775), true, false, true},
    };
    for (const Case& c : cases) {
        // The case's index in the table, giving shared-0 to shared-4, so that no case sees
        // another's files.
        const std::string shared = "shared-" + std::to_string(&c - cases.data());
        fs::create_directory(path(shared));
        put(shared + "/notes", "the owner's notes", fs::perms(0444));
        put(shared + "/autostart.cfg", "the list");
        // Relative, so it leads to the notes in the same shared folder.
        fs::create_symlink("notes", path(shared + "/autostart.bak"));
        if (c.linkIsAnotherUsers) {
            // lchown changes the link itself; chown would follow it and give away the notes
            // instead.
            ASSERT_EQ(::lchown(path(shared + "/autostart.bak").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        if (c.folderIsTheirs) {
            ASSERT_EQ(::chown(path(shared).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        // Set explicitly, since the umask would have taken bits from a mode given at creation.
        fs::permissions(path(shared), c.folderMode);

        const Status copied = files_.copy(path(shared + "/autostart.cfg"), path(shared + "/autostart.bak"));

        EXPECT_EQ(copied.ok(), c.followed) << c.name << ": " << copied.reason();
        // A followed link means that the copy lands in the notes although they are read-only; a
        // refused one must leave their text alone.
        EXPECT_EQ(contentOf(shared + "/notes"), c.followed ? "the list" : "the owner's notes") << c.name;
        if (!c.followed) {
            // The reason has to name the link, so that the user can find what stopped the save.
            EXPECT_THAT(copied.reason(), ::testing::HasSubstr(path(shared + "/autostart.bak"))) << c.name;
            EXPECT_EQ(modeOf(shared + "/notes"), 0444u) << c.name;
        }
    }
}

// Root saving a user's list leaves a backup the user can still read.
TEST_F(PosixFileSystemTest, TheBackupGetsTheListsOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can save another user's list";
    // With 0600 only the owner can read, so a backup left in root's name would be closed to the
    // user.
    put("autostart.cfg", "the list", fs::perms(0600));
    giveToUnprivilegedUser("autostart.cfg");
    // In the first pass copy() has to create the backup, in the second to replace one that is
    // there.
    for (const bool backupExists : {false, true}) {
        if (backupExists) put("autostart.bak", "root's", fs::perms(0600));
        ASSERT_TRUE(files_.copy(path("autostart.cfg"), path("autostart.bak")));
        struct stat list {}, backup {};
        ASSERT_EQ(::stat(path("autostart.cfg").c_str(), &list), 0);
        ASSERT_EQ(::stat(path("autostart.bak").c_str(), &backup), 0);
        EXPECT_EQ(backup.st_uid, list.st_uid) << backupExists;
        EXPECT_EQ(backup.st_gid, list.st_gid) << backupExists;
        EXPECT_EQ(modeOf("autostart.bak"), 0600u) << backupExists;
    }
}

TEST_F(PosixFileSystemTest, CanCreateFileInIsFoundByTryingAndLeavesNothing) {
    fs::create_directory(path("locked"));
    fs::permissions(path("locked"), fs::perms(0555));
    // Puts a yes or no into the one form the unprivileged child can send back.
    const auto asStatus = [](bool yes) { return yes ? Status::success() : Status::failure("refused"); };

    EXPECT_TRUE(files_.canCreateFileIn(folder_.string()));
    EXPECT_FALSE(files_.canCreateFileIn(path("missing")));
    // Root passes the permission check on /proc, yet no file can be made there, so only a real try
    // gives the answer.
    EXPECT_FALSE(files_.canCreateFileIn("/proc"));
    EXPECT_FALSE(asUnprivilegedUser([&] { return asStatus(files_.canCreateFileIn(path("locked"))); }));
    // The trial file must be gone again, from the folder where the try succeeded too.
    EXPECT_THAT(names(), ElementsAre("locked"));
}

TEST_F(PosixFileSystemTest, CreateFolderMakesMissingParentsPrivateWhateverTheUmask) {
    // Under this umask a folder asked for as 0700 comes out as 0500, in which a normal user could
    // not make the next one. Both levels must therefore get their mode explicitly.
    const mode_t previous = ::umask(0277);
    const Status made = files_.createFolder(path("config/tavrolin"));
    const Status again = files_.createFolder(path("config/tavrolin"));
    ::umask(previous);

    ASSERT_TRUE(made) << made.reason();
    EXPECT_TRUE(again) << "an existing folder is kept";
    EXPECT_EQ(modeOf("config"), 0700u);
    EXPECT_EQ(modeOf("config/tavrolin"), 0700u);
}

TEST_F(PosixFileSystemTest, CreateFolderKeepsAnExistingFoldersModeAndGivesTheReasonWhenItCannot) {
    fs::create_directory(path("shared"));
    fs::permissions(path("shared"), fs::perms(0755));
    put("file", "x");
    fs::create_directory(path("locked"));
    fs::permissions(path("locked"), fs::perms(0555));

    EXPECT_TRUE(files_.createFolder(path("shared")));
    EXPECT_EQ(modeOf("shared"), 0755u);
    // The two reasons differ: here the last name is taken by a file, below the path leads through
    // one.
    EXPECT_EQ(files_.createFolder(path("file")).reason(), "File exists");
    EXPECT_EQ(files_.createFolder(path("file/below")).reason(), "Not a directory");
    EXPECT_EQ(asUnprivilegedUser([&] { return files_.createFolder(path("locked/new/deeper")); }).reason(),
              "Permission denied");
    // The refusal comes at the first missing parent, so no half of the path is left behind.
    EXPECT_FALSE(fs::exists(path("locked/new")));
}

}  // namespace
}  // namespace tav
