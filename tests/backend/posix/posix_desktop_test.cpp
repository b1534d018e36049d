// The Linux desktop services that need no display.
#include "platform/posix/posix_desktop.h"
#include "platform/posix/files/posix_file_system.h"
#include "platform/posix/login/start_at_login.h"
#include "platform/posix/login/xdg_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tav {
namespace {

// The pointers in argv lead into the by-value strings, which are gone once the caller has its
// desktop, so PosixDesktop must take what it needs while it is being constructed. The closing null
// is not counted: {"tavrolin", "-auto"} gives argc 2 and three pointers, and an empty list gives
// argc 0 with argv[0] null.
PosixDesktop desktopStartedWith(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    PosixDesktop desktop{static_cast<int>(arguments.size()), argv.data()};
    // Comes after the construction so that the C locale holds whatever the constructor leaves set.
    // The tests below compare system messages such as "No such file or directory" letter by
    // letter, and another locale could translate them.
    std::setlocale(LC_ALL, "C");
    return desktop;
}

TEST(PosixDesktop, CommandLineIsTheArgumentsAfterTheProgramsName) {
    // Arguments are joined by one space, with no quoting and their case kept. The empty last
    // argument still gets its separator, which is why "-AUTO two words " ends in a space. No
    // arguments at all, not even a program name, must give an empty line.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{}, ""},
        {{"tavrolin"}, ""},
        {{"tavrolin", "-auto"}, "-auto"},
        {{"tavrolin", "-AUTO", "two words", ""}, "-AUTO two words "},
    };
    for (const auto& [arguments, commandLine] : cases)
        EXPECT_EQ(desktopStartedWith(arguments).commandLine(), commandLine);
}

TEST(PosixDesktop, ProgramFolderIsTheFolderOfTheRunningExecutable) {
    // The program name points to a folder that is not the real one, so an answer taken from
    // argv[0] would differ from the one /proc/self/exe gives.
    const PosixDesktop desktop = desktopStartedWith({"elsewhere/backend_posix"});
    EXPECT_EQ(desktop.programFolder(), std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
    EXPECT_EQ(desktop.folderSeparator(), '/');
}

TEST(PosixDesktop, SetCurrentFolderChangesItOrGivesTheReason) {
    PosixDesktop desktop = desktopStartedWith({"tavrolin"});
    // The current folder belongs to the whole process, so it is put back for the tests that run
    // later.
    const std::filesystem::path previous = std::filesystem::current_path();
    ASSERT_TRUE(desktop.setCurrentFolder("/"));
    EXPECT_EQ(std::filesystem::current_path(), "/");
    std::filesystem::current_path(previous);
    EXPECT_EQ(desktop.setCurrentFolder("/no/such/folder").reason(), "No such file or directory");
    // The link leads to the test executable, an existing path that is no folder, so the reason
    // differs from that of the missing path above.
    EXPECT_EQ(desktop.setCurrentFolder("/proc/self/exe").reason(), "Not a directory");
}

// An environment variable set or unset for one scope, restored after it.
class ScopedVariable {
public:
    // A null value unsets the variable, while "" sets it to nothing; the tests need both. The old
    // value is copied before the change because the pointer from getenv may not survive a setenv.
    ScopedVariable(const char* name, const char* value) : name_{name} {
        if (const char* previous = std::getenv(name)) previous_ = previous;
        set(value);
    }
    // An empty previous_ means the variable did not exist, so it is unset again instead of being
    // left as an empty string.
    ~ScopedVariable() { set(previous_ ? previous_->c_str() : nullptr); }
    // A copy would restore the variable a second time, possibly in the middle of another scope.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void set(const char* value) {
        if (value) ::setenv(name_.c_str(), value, 1);
        else ::unsetenv(name_.c_str());
    }
    std::string name_;
    std::optional<std::string> previous_;
};

TEST(PosixDesktop, UsersFoldersAreInTheXdgConfigHome) {
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    // Expected when HOME is null or empty: the home folder then comes from the password database.
    // The text is copied at once, as getpwuid returns storage that a later call may overwrite.
    const std::string fromPasswd = std::string{user->pw_dir} + "/.config";
    struct Case {
        const char* configHome;
        const char* home;
        std::string folder;
    };
    // An absolute XDG_CONFIG_HOME wins and loses its trailing slashes. A relative, empty or unset
    // one falls back to .config under HOME, joined by a single slash: "/home/u/" gives
    // "/home/u/.config" and "/" gives "/.config", not "//.config".
    const std::vector<Case> cases{
        {"/x/cfg", "/home/u", "/x/cfg"},
        {"/x/cfg//", "/home/u", "/x/cfg"},
        {"relative/cfg", "/home/u", "/home/u/.config"},
        {"", "/home/u/", "/home/u/.config"},
        {nullptr, "/", "/.config"},
        {nullptr, nullptr, fromPasswd},
        {nullptr, "", fromPasswd},
    };
    // Built once, before any case sets its variables, so the folders have to be worked out from
    // the environment at each call and not remembered from construction.
    const PosixDesktop desktop = desktopStartedWith({"tavrolin"});
    for (const Case& c : cases) {
        const ScopedVariable configHome{"XDG_CONFIG_HOME", c.configHome};
        const ScopedVariable home{"HOME", c.home};
        EXPECT_EQ(desktop.userDataFolder(), c.folder + "/tavrolin") << c.folder;
        EXPECT_EQ(desktop.startAtLoginPlace(), c.folder + "/autostart/tavrolin.desktop") << c.folder;
    }
}

// One rule for every base folder: an absolute variable is taken, a relative one is ignored.
TEST(PosixDesktop, BaseFoldersIgnoreARelativeVariable) {
    struct Case {
        const char* variable;
        // Each row carries the function it tests, so the config and state folders go through the
        // same loop and checks.
        std::string (*folder)();
        const char* value;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"XDG_CONFIG_HOME", configHome, "/x/cfg/", "/x/cfg"},
        {"XDG_CONFIG_HOME", configHome, "relative/cfg", "/home/u/.config"},
        {"XDG_CONFIG_HOME", configHome, "", "/home/u/.config"},
        {"XDG_STATE_HOME", stateHome, "/x/state//", "/x/state"},
        {"XDG_STATE_HOME", stateHome, "relative/state", "/home/u/.local/state"},
        {"XDG_STATE_HOME", stateHome, "./state", "/home/u/.local/state"},
        {"XDG_STATE_HOME", stateHome, nullptr, "/home/u/.local/state"},
    };
    // Stays set for the whole loop and gives the fallback rows a known home: a refused
    // XDG_STATE_HOME yields "/home/u/.local/state" on any machine.
    const ScopedVariable home{"HOME", "/home/u"};
    for (const Case& c : cases) {
        const ScopedVariable variable{c.variable, c.value};
        // A null char pointer must not be streamed, so the unset case is printed as a word.
        EXPECT_EQ(c.folder(), c.expected) << c.variable << "=" << (c.value ? c.value : "(unset)");
    }
}

// Gives each test a new temporary folder and points XDG_CONFIG_HOME into it, so that registering
// and removing never reach the autostart folder of the user who runs the tests.
class StartAtLogin : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, which
        // afterwards holds the name of the folder it made.
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrolin-login-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        configHome_.emplace("XDG_CONFIG_HOME", (folder_ / "config").c_str());
    }
    void TearDown() override {
        // Ends the redirection before the folder it points into is deleted.
        configHome_.reset();
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(folder_);
    }

    std::filesystem::path folder_;
    // Optional because the value depends on the folder, which exists only once SetUp has made it;
    // TearDown can then also end it at a chosen moment.
    std::optional<ScopedVariable> configHome_;
    // Constructed before SetUp sets XDG_CONFIG_HOME, which works only because the desktop looks
    // the variable up when asked for a place.
    PosixDesktop desktop_ = desktopStartedWith({"tavrolin"});
};

// A file that cannot be opened reads as an empty string, so a missing entry shows up as a failed
// comparison.
std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in{file};
    return {std::istreambuf_iterator<char>{in}, {}};
}

TEST_F(StartAtLogin, WritesAnEntryThatStartsThisProgramWithAutoAndRemovesIt) {
    using enum LoginChange::Outcome;
    const std::filesystem::path place = folder_ / "config/autostart/tavrolin.desktop";
    // Fatal on purpose: if the place were not inside the temporary folder, the calls below would
    // change a real entry.
    ASSERT_EQ(desktop_.startAtLoginPlace(), place.string());

    const Result<LoginChange> registered = desktop_.setStartAtLogin(true);
    ASSERT_TRUE(registered) << registered.reason();
    EXPECT_EQ(registered->outcome, Registered);
    EXPECT_EQ(registered->wontStart, "") << "the session starts it";
    EXPECT_EQ(contentOf(place), autostartEntry(std::filesystem::read_symlink("/proc/self/exe").string()));
    // The missing folders are made with mode 0700. Creation with default rights would leave 0777
    // less the umask, usually 0755.
    EXPECT_EQ(std::filesystem::status(place.parent_path()).permissions(), std::filesystem::perms::owner_all);
    EXPECT_TRUE(desktop_.setStartAtLogin(true)) << "registering twice keeps one entry";

    const Result<LoginChange> removed = desktop_.setStartAtLogin(false);
    ASSERT_TRUE(removed) << removed.reason();
    EXPECT_EQ(removed->outcome, Removed);
    EXPECT_FALSE(std::filesystem::exists(place));
    // Removing what is not there succeeds too; only the outcome tells it from a real removal.
    const Result<LoginChange> again = desktop_.setStartAtLogin(false);
    ASSERT_TRUE(again) << again.reason();
    EXPECT_EQ(again->outcome, WasNotSet) << "an entry that is not there was not set";
    EXPECT_TRUE(std::filesystem::is_directory(place.parent_path())) << "the autostart folder is the desktop's";
}

// The README's user service enabled as well would start -auto a second time at each login.
TEST_F(StartAtLogin, RegisteringNotesAnEnabledUserService) {
    EXPECT_EQ(desktop_.setStartAtLogin(true)->alsoStartedBy, "");
    const std::filesystem::path units = folder_ / "config/systemd/user";
    std::filesystem::create_directories(units / "graphical-session.target.wants");
    // The unnamed stream is destroyed at the end of the statement, so the unit is written and
    // closed before the next registration looks for it.
    std::ofstream{units / "tavrolin.service"} << "[Service]\n";
    EXPECT_EQ(desktop_.setStartAtLogin(true)->alsoStartedBy, "") << "installed, not enabled";
    // This link is what enabling a unit for the target amounts to. The note must name the link,
    // not the unit file it leads to.
    std::filesystem::create_symlink(units / "tavrolin.service", units / "graphical-session.target.wants/tavrolin.service");
    EXPECT_EQ(desktop_.setStartAtLogin(true)->alsoStartedBy,
              (units / "graphical-session.target.wants/tavrolin.service").string());
}

TEST_F(StartAtLogin, RegisteringOverAnEntryKeepsTheKeysTheUserAdded) {
    const std::filesystem::path place = folder_ / "config/autostart/tavrolin.desktop";
    std::filesystem::create_directories(place.parent_path());
    // Holds a line of each kind: a comment, a foreign key and a translated name that must stay, an
    // Exec to be rewritten, and two switches that would keep the entry from starting.
    std::ofstream{place} << "# started late on purpose\n"
                            "[Desktop Entry]\nType=Application\nName=Tavrolin\nExec=/old/tavrolin -auto\n"
                            "X-GNOME-Autostart-Delay=15\nHidden=true\nX-GNOME-Autostart-enabled=false\n"
                            "Name[de]=Tavrolin (Anmeldung)\n";

    ASSERT_TRUE(desktop_.setStartAtLogin(true));

    const std::string entry = contentOf(place);
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_NE(entry.find("X-GNOME-Autostart-Delay=15\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("# started late on purpose\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Name[de]=Tavrolin (Anmeldung)\n"), std::string::npos) << entry;
    // The leading newline ties the match to the start of a line; without it "TryExec=" would match
    // as well.
    EXPECT_NE(entry.find("\nExec=" + execArgument(program) + " -auto\n"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("/old/tavrolin"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("Hidden"), std::string::npos) << "an entry marked deleted would not start: " << entry;
    EXPECT_EQ(entry.find("X-GNOME-Autostart-enabled"), std::string::npos) << "GNOME's switch turned on: " << entry;
    // The old entry had no such key, so registering must add missing keys as well as rewrite those
    // it finds.
    EXPECT_NE(entry.find("\nTryExec="), std::string::npos) << entry;
}

// An entry the session would not load is said to be so: systemd refuses a program path with
// quotes, a backslash, "$", "%" or a control character, and GLib's loader one it cannot find.
TEST_F(StartAtLogin, AnEntryTheSessionWouldNotStartIsFoundAfterWriting) {
    struct Case {
        std::string folderName;
        bool starts;
    };
    // A space is harmless because the path can be quoted; the other names hold a character that
    // stops the start even when it is written correctly.
    const std::vector<Case> cases{
        {"plain", true}, {"with space", true}, {"a%b", false}, {"a\\b", false},
        {"a\"b", false}, {"a$b", false}, {"a'b", false}, {"a\tb", false},
    };
    PosixFileSystem files;
    const std::string place = (folder_ / "config/autostart/tavrolin.desktop").string();
    for (const Case& c : cases) {
        const std::filesystem::path programFolder = folder_ / c.folderName;
        std::filesystem::create_directories(programFolder);
        const std::string program = (programFolder / "tavrolin").string();
        // The program really exists and is made executable, so the characters in its path are the
        // only thing that can decide each case.
        std::ofstream{program} << "#!/bin/sh\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);

        // Writing succeeds even for a path the session refuses. The check afterwards is a separate
        // step, and each round writes over the entry of the round before.
        ASSERT_TRUE(writeAutostartEntry(files, place, program)) << c.folderName;
        const std::string why = whyEntryWontStart(place, program);
        EXPECT_EQ(why.empty(), c.starts) << c.folderName << ": " << why;
        if (!c.starts) {
            EXPECT_NE(why.find(program), std::string::npos) << "names the path: " << why;
        }
    }
    const std::string vanished = (folder_ / "plain/tavrolin").string();
    ASSERT_TRUE(writeAutostartEntry(files, place, vanished));
    // Removed only after the entry was written. The path has no refused character, so the absent
    // program is the one reason left.
    std::filesystem::remove(vanished);
    EXPECT_EQ(whyEntryWontStart(place, vanished),
              "GLib finds no program " + vanished + ", which the Exec line of " + place + " names");
}

TEST_F(StartAtLogin, FailuresGiveTheReasonAndNameTheFolderAtFault) {
    // With an ordinary file named config, nothing can be created or looked up beneath it. Removal
    // must report that as a failure and not as an entry that was not set.
    std::ofstream{folder_ / "config"} << "a file where the folder belongs";

    EXPECT_EQ(desktop_.setStartAtLogin(true).reason(),
              "Cannot create the folder " + (folder_ / "config/autostart").string() + ": Not a directory");
    EXPECT_EQ(desktop_.setStartAtLogin(false).reason(), "Not a directory");

    std::filesystem::remove(folder_ / "config");
    // Now the folders are fine, but the entry's own name is taken by a folder, so both writing and
    // removing must fail on that.
    std::filesystem::create_directories(folder_ / "config/autostart/tavrolin.desktop");
    EXPECT_EQ(desktop_.setStartAtLogin(true).reason(), "Is a directory");
    EXPECT_EQ(desktop_.setStartAtLogin(false).reason(), "Is a directory");
}

}  // namespace
}  // namespace tav
