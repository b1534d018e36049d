// Real opens in a temporary folder, with a private GIO registry whose one application records how it
// was started; needs no display.
#include "platform/posix/launching/detached_spawn.h"
#include "platform/posix/launching/shell_open.h"

#include "fakes/no_descriptor_left.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tav {
namespace {

namespace fs = std::filesystem;

// One line per start: argv[0] | arguments | current folder | standard input | session | blocked signals |
// standard output | standard error | every open descriptor's target | the TAVTEST_ variables | ignored signals.
constexpr const char* kRecorderBody =
    "PATH=/usr/bin:/bin\nprintf '%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s\\n' \"$0\" \"$*\" \"$(pwd)\" \"$(readlink /proc/$$/fd/0)\" "
    "\"$(cut -d' ' -f6 /proc/$$/stat)\" \"$(sed -n 's/^SigBlk:\\t//p' /proc/$$/status)\" \"$(readlink /proc/$$/fd/1)\" "
    "\"$(readlink /proc/$$/fd/2)\" \"$(find /proc/$$/fd -mindepth 1 -exec readlink {} + | tr '\\n' ' ')\" "
    "\"$(env | grep ^TAVTEST_ | sort | tr '\\n' ' ')\" \"$(sed -n 's/^SigIgn:\\t//p' /proc/$$/status)\" >> ";

struct Start {
    std::string program;
    std::string arguments;
    std::string folder;
    std::string input;
    std::string session;
    std::string blockedSignals;
    std::string output;
    std::string error;
    std::string descriptors;
    std::string variables;
    std::string ignoredSignals;
};

class ShellOpenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = fs::temp_directory_path() / ("tavrolin-shell-open-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "bin");
        fs::create_directories(root_ / "data/applications");
        fs::create_directories(root_ / "config");
        fs::create_directories(root_ / "work/sub");
        // GIO reads its registry once: only ours may answer.
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (root_ / "nodata").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (root_ / "noconfig").c_str(), 1);
        writeRecorder(root_ / "bin/viewer");
        writeFile(root_ / "data/applications/tavtest-viewer.desktop",
                  "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + (root_ / "bin/viewer").string() + " %u\n");
        writeFile(root_ / "config/mimeapps.list",
                  "[Default Applications]\ntext/plain=tavtest-viewer.desktop\ninode/directory=tavtest-viewer.desktop\n"
                  "x-scheme-handler/tavtest=tavtest-viewer.desktop\n");
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }

    void SetUp() override {
        previousFolder_ = fs::current_path();
        fs::current_path(root_ / "work");
        fs::remove(record());
    }
    void TearDown() override { fs::current_path(previousFolder_); }

    static fs::path record() { return root_ / "record"; }

    static void writeFile(const fs::path& path, const std::string& bytes, fs::perms perms = fs::perms::owner_read |
                                                                                        fs::perms::owner_write) {
        std::ofstream{path, std::ios::binary} << bytes;
        fs::permissions(path, perms);
    }
    static void writeRecorder(const fs::path& path) {
        writeFile(path, "#!/bin/sh\n" + std::string{kRecorderBody} + record().string() + "\n", fs::perms::owner_all);
    }

    // Waits for the start that names `key` as its program or arguments.
    static Start startOf(const std::string& key) {
        for (int tries = 0; tries < 500; ++tries) {
            std::ifstream in{record()};
            for (std::string line; std::getline(in, line);) {
                std::vector<std::string> fields;
                std::stringstream pieces{line};
                for (std::string field; std::getline(pieces, field, '|');) fields.push_back(field);
                fields.resize(11);
                if (fields[0] == key || fields[1] == key)
                    return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5],
                            fields[6], fields[7], fields[8], fields[9], fields[10]};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds{10});
        }
        ADD_FAILURE() << "nothing started for " << key;
        return {};
    }

    static fs::path root_;
    fs::path previousFolder_;
};

fs::path ShellOpenTest::root_;

// One of our standard descriptors pointed at a file of the test's own while it lives.
class Redirected {
public:
    Redirected(int standard, const fs::path& file, int flags) : standard_{standard}, saved_{::dup(standard)} {
        const int opened = ::open(file.c_str(), flags | O_CREAT | O_CLOEXEC, 0600);
        ::dup2(opened, standard);
        ::close(opened);
    }
    ~Redirected() {
        ::dup2(saved_, standard_);
        ::close(saved_);
    }
    Redirected(const Redirected&) = delete;
    Redirected& operator=(const Redirected&) = delete;

private:
    int standard_;
    int saved_;
};

// A descriptor of ours left open across exec.
class StrayDescriptor {
public:
    explicit StrayDescriptor(const fs::path& file) : fd_{::open(file.c_str(), O_CREAT | O_WRONLY, 0600)} {}
    ~StrayDescriptor() { ::close(fd_); }
    StrayDescriptor(const StrayDescriptor&) = delete;
    StrayDescriptor& operator=(const StrayDescriptor&) = delete;

private:
    int fd_;
};

TEST_F(ShellOpenTest, ProgramsStartDirectlyAndDetachedInTheirWorkingFolder) {
    writeRecorder(root_ / "work/sub/tool");
    {
        // Not /dev/null, which the test runner already gives us.
        const Redirected input{STDIN_FILENO, root_ / "input", O_RDONLY};
        const Redirected errors{STDERR_FILENO, root_ / "errors", O_WRONLY};
        const StrayDescriptor stray{root_ / "stray"};
        ASSERT_EQ(openWithShell("sub/tool", "sub"), 42);
    }

    const Start start = startOf((root_ / "work/sub/tool").string());
    EXPECT_EQ(start.arguments, "");
    EXPECT_EQ(start.folder, (root_ / "work/sub").string());
    EXPECT_EQ(start.input, "/dev/null");
    // A pipe reader of our output must not wait for what we started.
    EXPECT_EQ(start.output, "/dev/null");
    EXPECT_EQ(start.error, (root_ / "errors").string());
    EXPECT_EQ(start.descriptors.find((root_ / "stray").string()), std::string::npos) << start.descriptors;
    EXPECT_NE(start.session, std::to_string(::getsid(0)));
}

// The signals a program may handle that a /proc status mask (SigIgn:, SigBlk:) holds. Not 32 and
// 33: glibc keeps them for itself, its posix_spawn leaves them ignored in every child, and every C
// library takes them over at its start.
std::string usableSignalsIn(const std::string& hexMask) {
    const unsigned long long mask = std::stoull(hexMask, nullptr, 16);
    std::string signals;
    for (int signal = 1; signal <= 64; ++signal) {
        const bool usable = signal < 32 || (signal >= SIGRTMIN && signal <= SIGRTMAX);
        if (usable && (mask >> (signal - 1) & 1)) signals += std::to_string(signal) + " ";
    }
    return signals;
}

// Our own choices of signals are not the program's: SIGXFSZ, which we ignore so that a save past
// the file-size limit fails with EFBIG, and a blocked SIGTERM stay ours, whichever way it starts.
TEST_F(ShellOpenTest, EveryProgramStartsWithEverySignalAtItsDefault) {
    writeRecorder(root_ / "work/tool");
    writeFile(root_ / "work/notes.txt", "plain text\n");
    const std::string viewer = (root_ / "bin/viewer").string();
    writeFile(root_ / "work/marked.desktop", "[Desktop Entry]\nType=Application\nName=Marked\nExec=" + viewer + " marked\n");
    struct sigaction ignore{}, previousAction{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &previousAction);
    sigset_t terminate, previousMask;
    sigemptyset(&terminate);
    sigaddset(&terminate, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &terminate, &previousMask);

    const std::vector<std::pair<std::string, std::string>> cases{
        {"./tool", (root_ / "work/tool").string()},            // started directly
        {"./notes.txt", (root_ / "work/notes.txt").string()},  // its default application, through GIO
        {"./marked.desktop", "marked"},                         // a desktop entry, through GIO
    };
    for (const auto& [file, key] : cases) {
        ASSERT_EQ(openWithShell(file, ""), 42) << file;
        const Start start = startOf(key);
        EXPECT_EQ(usableSignalsIn(start.ignoredSignals), "") << file;
        EXPECT_EQ(start.blockedSignals, "0000000000000000") << file;
    }
    ::sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    ::sigaction(SIGXFSZ, &previousAction, nullptr);
}

TEST_F(ShellOpenTest, AddedVariablesReachTheProgramInThePlaceOfOurs) {
    writeRecorder(root_ / "work/tool");
    ::setenv("TAVTEST_REPLACED", "ours", 1);
    ::setenv("TAVTEST_KEPT", "ours", 1);
    const std::vector<std::string> added{"TAVTEST_ADDED=a=b", "TAVTEST_REPLACED=theirs"};
    ASSERT_EQ(spawnDetached((root_ / "work/tool").string(), "", added), 0);
    EXPECT_EQ(startOf((root_ / "work/tool").string()).variables,
              "TAVTEST_ADDED=a=b TAVTEST_KEPT=ours TAVTEST_REPLACED=theirs ");
    ::unsetenv("TAVTEST_REPLACED");
    ::unsetenv("TAVTEST_KEPT");
}

// The launch's own entries (an activation token) reach what is started directly and what GIO starts.
TEST_F(ShellOpenTest, TheLaunchEnvironmentReachesWhatIsStarted) {
    writeRecorder(root_ / "work/tool");
    writeFile(root_ / "work/notes.txt", "plain text\n");
    const std::string viewer = (root_ / "bin/viewer").string();
    writeFile(root_ / "work/marked.desktop", "[Desktop Entry]\nType=Application\nName=Marked\nExec=" + viewer + " marked\n");
    ::setenv("TAVTEST_TOKEN", "stale", 1);
    const std::vector<std::string> environment{"TAVTEST_TOKEN=fresh-1"};
    const std::vector<std::pair<std::string, std::string>> cases{
        {"./tool", (root_ / "work/tool").string()},
        {"./notes.txt", (root_ / "work/notes.txt").string()},  // its default application
        {"./marked.desktop", "marked"},
    };
    for (const auto& [file, key] : cases) {
        ASSERT_EQ(openWithShell(file, "", environment), 42) << file;
        EXPECT_EQ(startOf(key).variables, "TAVTEST_TOKEN=fresh-1 ") << file;
    }
    ::unsetenv("TAVTEST_TOKEN");
}

// What each kind of open started is told, so that the keys can wait for its window: the process
// that leads the session it was given, directly and through GIO alike.
TEST_F(ShellOpenTest, TellsTheProcessThatWasStarted) {
    writeRecorder(root_ / "work/tool");
    writeFile(root_ / "work/notes.txt", "plain text\n");
    const std::string viewer = (root_ / "bin/viewer").string();
    writeFile(root_ / "work/told.desktop", "[Desktop Entry]\nType=Application\nName=Told\nExec=" + viewer + " told\n");
    const std::vector<std::pair<std::string, std::string>> cases{
        {"./tool", (root_ / "work/tool").string()},
        {"./notes.txt", (root_ / "work/notes.txt").string()},
        {"./told.desktop", "told"},
    };
    for (const auto& [file, key] : cases) {
        StartedApplication started{-1, "stale"};
        ASSERT_EQ(openWithShell(file, "", {}, &started), 42) << file;
        EXPECT_GT(started.process, 0) << file;
        EXPECT_EQ(started.busName, "") << file;
        EXPECT_EQ(startOf(key).session, std::to_string(started.process)) << file;
    }
    StartedApplication refused{-1, "stale"};
    EXPECT_EQ(openWithShell("./no such file", "", {}, &refused), 2);
    EXPECT_EQ(refused.process, 0);
}

TEST_F(ShellOpenTest, NamesAreResolvedAgainstOurFolderAndPath) {
    writeRecorder(root_ / "work/sub/tool");
    writeRecorder(root_ / "bin/tool");
    writeRecorder(root_ / "work/tool");
    const char* previousPath = std::getenv("PATH");
    const std::string savedPath = previousPath ? previousPath : "";
    ::setenv("PATH", (root_ / "nowhere").string().append(":").append((root_ / "bin").string()).c_str(), 1);

    struct Case {
        std::string file;
        std::string workingFolder;
        std::string startedProgram;
        std::string startedIn;
    };
    const std::vector<Case> cases{
        // A relative path names a file in our folder, not in the child's working folder.
        {"sub/tool", "/", (root_ / "work/sub/tool").string(), "/"},
        // A bare name: the current folder first, then PATH.
        {"tool", "", (root_ / "work/tool").string(), (root_ / "work").string()},
        {"viewer", "", (root_ / "bin/viewer").string(), (root_ / "work").string()},
        // A working folder that does not exist leaves the child in ours.
        {(root_ / "work/sub/tool").string(), "missing", (root_ / "work/sub/tool").string(), (root_ / "work").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove(record());
        ASSERT_EQ(openWithShell(c.file, c.workingFolder), 42);
        EXPECT_EQ(startOf(c.startedProgram).folder, c.startedIn);
    }
    ::setenv("PATH", savedPath.c_str(), 1);
}

using CodeCases = std::vector<std::pair<std::string, std::int32_t>>;

// What the open and the check refuse alike, with work/notes.bin a file of a type nothing is
// registered for: names found nowhere, folders missing or not folders, nothing to open with.
CodeCases refusedByOpenAndCheck() {
    return {
        {"", 2},
        {"no-such-program-anywhere", 2},
        {"sub/missing", 2},
        {"missing/program", 3},
        {"notes.bin/program", 3},
        {"./notes.bin", 31},        // nothing registered for the type
        {"nosuch://anything", 31},  // nor for the scheme
    };
}

TEST_F(ShellOpenTest, RefusedOpensGiveTheWindowsCodes) {
    writeFile(root_ / "work/notes.bin", std::string("\x00\x01\x02\x03", 4));
    writeFile(root_ / "work/foreign", "\x7f" "ELF\ntouch marker\n", fs::perms::owner_all);
    writeFile(root_ / "work/interpreter", "not runnable");
    writeFile(root_ / "work/script", "#!" + (root_ / "work/interpreter").string() + "\n", fs::perms::owner_all);
    writeFile(root_ / "work/broken.desktop", "not a desktop entry\n");
    fs::remove(root_ / "work/loop");
    fs::create_symlink("loop", root_ / "work/loop");

    CodeCases cases = refusedByOpenAndCheck();
    cases.insert(cases.end(), {
        {"./foreign", 11},             // an ELF that exec refuses is not retried through a shell
        {"./script", 5},               // its interpreter may not be run
        {"./broken.desktop", 11},
        {"./loop", 3},                 // a path through a link loop can be found no more than a missing one
        {"loop/program", 3},
    });
    for (const auto& [file, code] : cases) EXPECT_EQ(openWithShell(file, ""), code) << file;
    EXPECT_FALSE(fs::exists(root_ / "work/marker"));
}

TEST_F(ShellOpenTest, EverythingElseGoesToItsDefaultApplication) {
    writeFile(root_ / "work/sub/readme.txt", "plain text\n");
    // The execute bit that FAT and SMB mounts give every file: a document still, never shell commands.
    writeFile(root_ / "work/sub/commands.txt", "touch marker\n", fs::perms::owner_all);
    const std::string viewer = (root_ / "bin/viewer").string();
    writeFile(root_ / "work/viewer.desktop", "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + viewer + "\n");
    writeFile(root_ / "work/sub/inner.desktop", "[Desktop Entry]\nType=Application\nName=Inner\nExec=" + viewer + "\n");
    writeFile(root_ / "work/sub/own-path.desktop",
              "[Desktop Entry]\nType=Application\nName=Own\nExec=" + viewer + "\nPath=" + (root_ / "bin").string() + "\n");

    struct Case {
        std::string file;
        std::string workingFolder;
        std::string handedOver;
        std::string startedIn;
    };
    const std::string sub = (root_ / "work/sub").string();
    const std::vector<Case> cases{
        {"sub/readme.txt", "sub", sub + "/readme.txt", sub},
        {"sub/commands.txt", "sub", sub + "/commands.txt", sub},
        {"sub", "", sub, (root_ / "work").string()},
        {"tavtest://host/page", "tavtest://host", "tavtest://host/page", (root_ / "work").string()},
        {"viewer.desktop", "", "", (root_ / "work").string()},
        // A .desktop file's program runs in the file's folder, as every entry does, unless it names its own.
        {"sub/inner.desktop", "sub", "", sub},
        {"sub/own-path.desktop", "sub", "", (root_ / "bin").string()},
    };
    const Redirected input{STDIN_FILENO, root_ / "input", O_RDONLY};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove(record());
        ASSERT_EQ(openWithShell(c.file, c.workingFolder), 42);
        const Start start = startOf(c.handedOver.empty() ? viewer : c.handedOver);
        EXPECT_EQ(start.arguments, c.handedOver);
        EXPECT_EQ(start.folder, c.startedIn);
        EXPECT_EQ(start.input, "/dev/null");
        EXPECT_EQ(start.output, "/dev/null");
    }
    EXPECT_FALSE(fs::exists(sub + "/marker"));
}

// The same classification as the open, starting nothing: only what exec alone finds out (an ELF of
// another machine, an interpreter that may not run) passes the check and fails the open.
TEST_F(ShellOpenTest, TheCheckAnswersAsTheOpenWouldWithoutStartingAnything) {
    writeFile(root_ / "work/notes.bin", std::string("\x00\x01\x02\x03", 4));
    writeFile(root_ / "work/readme.txt", "plain text\n");
    writeFile(root_ / "work/commands.txt", "touch marker\n", fs::perms::owner_all);
    writeFile(root_ / "work/broken.desktop", "not a desktop entry\n");
    writeFile(root_ / "work/gone.desktop", "[Desktop Entry]\nType=Application\nName=Gone\nExec=no-such-program-anywhere\n");
    writeFile(root_ / "work/viewer.desktop",
              "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + (root_ / "bin/viewer").string() + "\n");
    writeRecorder(root_ / "work/tool");
    fs::remove(record());

    CodeCases cases = refusedByOpenAndCheck();
    cases.insert(cases.end(), {
        {"./broken.desktop", 11},
        {"./gone.desktop", 11},  // GIO refuses an entry whose program is nowhere, as the open does
        {"./viewer.desktop", 42},
        {"tool", 42},
        {"./tool", 42},
        {"readme.txt", 42},
        {"commands.txt", 42},
        {"sub", 42},
        {"tavtest://host/page", 42},
    });
    for (const auto& [file, code] : cases) EXPECT_EQ(checkOpenWithShell(file), code) << file;
    std::this_thread::sleep_for(std::chrono::milliseconds{100});
    EXPECT_FALSE(fs::exists(record()));
    EXPECT_FALSE(fs::exists(root_ / "work/marker"));
}

// A program whose first bytes cannot be read for want of a descriptor is no document: the open is
// refused ("out of memory or resources"), not handed to the default application.
TEST_F(ShellOpenTest, AProgramThatCannotBeReadForWantOfADescriptorIsRefused) {
    writeRecorder(root_ / "work/tool");
    fs::remove(record());
    ShellTarget target{};
    {
        const NoDescriptorLeft none;
        target = shellTargetOf("./tool", "");
    }
    EXPECT_EQ(target.way, ShellTarget::Way::Refused);
    EXPECT_EQ(target.refusal, 0);
}

// Our children, with their states ("Z" for a zombie).
std::vector<std::string> statesOfOurChildren() {
    std::vector<std::string> states;
    for (const auto& process : fs::directory_iterator{"/proc"}) {
        std::ifstream stat{process.path() / "stat"};
        std::string line;
        if (!std::getline(stat, line)) continue;
        std::istringstream fields{line.substr(line.rfind(')') + 2)};
        std::string state;
        pid_t parent = 0;
        fields >> state >> parent;
        if (parent == ::getpid()) states.push_back(process.path().filename().string() + " " + state);
    }
    return states;
}

// No event loop runs here: the children must be reaped all the same, also when they end at once
// and their signals merge into one.
TEST_F(ShellOpenTest, LeavesNoZombie) {
    writeRecorder(root_ / "work/quick");
    writeFile(root_ / "work/readme.txt", "plain text\n");
    for (int i = 0; i < 20; ++i) ASSERT_EQ(openWithShell("./quick", ""), 42);
    ASSERT_EQ(openWithShell("./readme.txt", ""), 42);
    startOf((root_ / "work/readme.txt").string());
    std::vector<std::string> left;
    for (int tries = 0; tries < 500; ++tries) {
        left = statesOfOurChildren();
        if (left.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds{10});
    }
    EXPECT_TRUE(left.empty()) << "still children of ours: " << ::testing::PrintToString(left);
}

extern "C" void onChildEnded(int) {}

// The reaper needs no SIGCHLD handler, so one that someone installs later cannot starve it, and it
// waits only for what it started: a child of our own is still ours to reap, with its status.
TEST_F(ShellOpenTest, ReapsOnlyWhatItStartedWithoutTakingTheChildSignal) {
    writeRecorder(root_ / "work/quick");
    ASSERT_EQ(openWithShell("./quick", ""), 42);
    struct sigaction taken{};
    ::sigaction(SIGCHLD, nullptr, &taken);
    EXPECT_EQ(taken.sa_handler, SIG_DFL);
    EXPECT_EQ(taken.sa_flags & SA_SIGINFO, 0);

    struct sigaction later{}, previous{};
    later.sa_handler = onChildEnded;
    sigemptyset(&later.sa_mask);
    ::sigaction(SIGCHLD, &later, &previous);
    const pid_t own = ::fork();
    if (own == 0) ::_exit(7);
    ASSERT_GT(own, 0);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(openWithShell("./quick", ""), 42);

    const std::string ownChild = std::to_string(own) + " Z";
    std::vector<std::string> left;
    for (int tries = 0; tries < 500; ++tries) {
        left = statesOfOurChildren();
        if (left == std::vector<std::string>{ownChild}) break;
        std::this_thread::sleep_for(std::chrono::milliseconds{10});
    }
    EXPECT_EQ(left, std::vector<std::string>{ownChild});
    int status = 0;
    EXPECT_EQ(::waitpid(own, &status, 0), own);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
    ::sigaction(SIGCHLD, &previous, nullptr);
}

}  // namespace
}  // namespace tav
