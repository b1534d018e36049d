// The Linux desktop services that need no display.
#ifdef __linux__

#include "platform/posix/posix_desktop.h"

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

// Takes the arguments by value because argv needs writable text. The list ends in a null pointer,
// as main's does, which also covers the case of no arguments, not even a program name.
PosixDesktop desktopStartedWith(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    PosixDesktop desktop{static_cast<int>(arguments.size()), argv.data(), nullptr};
    // Set after the constructor has run, for the whole process: the tests compare system error
    // texts, which depend on the locale.
    std::setlocale(LC_ALL, "C");
    return desktop;
}

TEST(PosixDesktop, CommandLineIsTheArgumentsAfterTheProgramsName) {
    // Arguments are joined by single spaces without quotes, so the empty last one leaves a
    // trailing space.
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
    // The name given here points elsewhere, so the folder cannot come from the first argument.
    const PosixDesktop desktop = desktopStartedWith({"elsewhere/unit_platform"});
    EXPECT_EQ(desktop.programFolder(), std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
    EXPECT_EQ(desktop.folderSeparator(), '/');
}

TEST(PosixDesktop, SetCurrentFolderChangesItOrGivesTheReason) {
    PosixDesktop desktop = desktopStartedWith({"tavrolin"});
    const std::filesystem::path previous = std::filesystem::current_path();
    ASSERT_TRUE(desktop.setCurrentFolder("/"));
    EXPECT_EQ(std::filesystem::current_path(), "/");
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    std::filesystem::current_path(previous);
    EXPECT_EQ(desktop.setCurrentFolder("/no/such/folder").reason(), "No such file or directory");
    EXPECT_EQ(desktop.setCurrentFolder("/proc/self/exe").reason(), "Not a directory");
}

// An environment variable set or unset for one scope, restored after it.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_{name} {
        // Copied before the variable changes, since setenv may invalidate the pointer from getenv.
        // The optional tells an unset variable from an empty one, so each is restored as it was.
        if (const char* previous = std::getenv(name)) previous_ = previous;
        set(value);
    }
    ~ScopedVariable() { set(previous_ ? previous_->c_str() : nullptr); }
    // A copy would restore the variable a second time, at the wrong moment.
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
    // Copied at once, as a later getpwuid call may overwrite the entry.
    const std::string fromPasswd = std::string{user->pw_dir} + "/.config";
    struct Case {
        const char* configHome;
        const char* home;
        std::string folder;
    };
    // A relative or empty XDG_CONFIG_HOME is passed over for HOME, and a missing or empty HOME for
    // the password entry. Trailing slashes are dropped, so a HOME of "/" gives "/.config".
    const std::vector<Case> cases{
        {"/x/cfg", "/home/u", "/x/cfg"},
        {"/x/cfg//", "/home/u", "/x/cfg"},
        {"relative/cfg", "/home/u", "/home/u/.config"},
        {"", "/home/u/", "/home/u/.config"},
        {nullptr, "/", "/.config"},
        {nullptr, nullptr, fromPasswd},
        {nullptr, "", fromPasswd},
    };
    // Created before the variables change, so the folders have to be looked up at each call.
    const PosixDesktop desktop = desktopStartedWith({"tavrolin"});
    for (const Case& c : cases) {
        const ScopedVariable configHome{"XDG_CONFIG_HOME", c.configHome};
        const ScopedVariable home{"HOME", c.home};
        EXPECT_EQ(desktop.userDataFolder(), c.folder + "/tavrolin") << c.folder;
        EXPECT_EQ(desktop.startAtLoginPlace(), c.folder + "/autostart/tavrolin.desktop") << c.folder;
    }
}

}  // namespace
}  // namespace tav

#endif
