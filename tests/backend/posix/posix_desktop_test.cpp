// The Linux desktop services that need no display.
#include "platform/posix/posix_desktop.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

namespace tav {
namespace {

PosixDesktop desktopStartedWith(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    PosixDesktop desktop{static_cast<int>(arguments.size()), argv.data()};
    std::setlocale(LC_ALL, "C");
    return desktop;
}

TEST(PosixDesktop, CommandLineIsTheArgumentsAfterTheProgramsName) {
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
    const PosixDesktop desktop = desktopStartedWith({"elsewhere/backend_posix"});
    EXPECT_EQ(desktop.programFolder(), std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
    EXPECT_EQ(desktop.folderSeparator(), '/');
}

TEST(PosixDesktop, SetCurrentFolderChangesItOrGivesTheReason) {
    PosixDesktop desktop = desktopStartedWith({"tavrolin"});
    const std::filesystem::path previous = std::filesystem::current_path();
    ASSERT_TRUE(desktop.setCurrentFolder("/"));
    EXPECT_EQ(std::filesystem::current_path(), "/");
    std::filesystem::current_path(previous);
    EXPECT_EQ(desktop.setCurrentFolder("/no/such/folder").reason(), "No such file or directory");
    EXPECT_EQ(desktop.setCurrentFolder("/proc/self/exe").reason(), "Not a directory");
}

}  // namespace
}  // namespace tav
