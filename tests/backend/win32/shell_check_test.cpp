// The check of an open and the notification balloon against the real system under Wine.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/tray_notification.h"
#include "platform/win32/win32_desktop.h"

namespace tav::win32 {
namespace {

// A folder of the test's own with a document of a type nothing opens.
class ShellCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        char temporary[MAX_PATH]{};
        GetTempPathA(MAX_PATH, temporary);
        folder_ = std::string{temporary} + "tavrolin-check-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder_.c_str(), nullptr);
        writeFile(folder_ + "\\data.zzqq1");
        writeFile(folder_ + "\\notes.ini");
    }
    void TearDown() override {
        DeleteFileA((folder_ + "\\data.zzqq1").c_str());
        DeleteFileA((folder_ + "\\notes.ini").c_str());
        RemoveDirectoryA(folder_.c_str());
    }
    static void writeFile(const std::string& path) {
        const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CloseHandle(file);
    }

    std::string folder_;
};

TEST_F(ShellCheckTest, AnswersWithTheCodesOfTheShellWithoutOpening) {
    Win32Desktop desktop;
    char system[MAX_PATH]{};
    GetSystemDirectoryA(system, MAX_PATH);
    const std::vector<std::pair<std::string, std::int32_t>> cases{
        {"", 2},
        {folder_ + "\\nothing.exe", 2},
        {"nothing-by-that-name.exe", 2},
        {folder_ + "\\data.zzqq1", 31},
        {"nosuchscheme1234://anything", 31},
        {folder_, 42},
        {std::string{system} + "\\notepad.exe", 42},
        {"notepad.exe", 42},
        {folder_ + "\\notes.ini", 42},
        {"http://example.invalid/", 42},
    };
    for (const auto& [file, code] : cases) EXPECT_EQ(desktop.checkShellOpen(file), code) << file;
}

// The shell's own answer to the refusals the check foresees, a missing folder's included (Wine's
// shell answers 2 for it, Windows' 3: the check says what the launch logs). Wine answers 11 for
// the empty name.
TEST_F(ShellCheckTest, ForeseesTheRefusalsOfTheOpen) {
    Win32Desktop desktop;
    for (const std::string& file : {folder_ + "\\nothing.exe", folder_ + "\\data.zzqq1", folder_ + "\\no such folder\\nothing.exe",
                                    folder_ + "\\no such folder\\deeper\\notes.txt", std::string{"Z:\\a<b.exe"}})
        EXPECT_EQ(desktop.checkShellOpen(file), desktop.shellOpen(0, file, "").code) << file;
}

// As far as Wine shows it: its shell takes the icon and its balloon (Shell_NotifyIconW answers
// TRUE), though with no tray on the X desktop nothing appears and the balloon's end never comes,
// so the call returns at its bound.
TEST(TrayNotificationTest, TheNotificationAreaTakesTheBalloon) {
    const Status shown = showTrayBalloon("Tavrolin: 1 of 2 entries did not start", "Launching x with no commands... Error 2");
    EXPECT_TRUE(shown) << shown.reason();
}

}  // namespace
}  // namespace tav::win32
