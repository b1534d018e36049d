#pragma once

#include <cstdint>

#include "platform/desktop.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_locale.h"
#include "platform/win32/window_focus_win32.h"

namespace tav::win32 {

// The shell's answer (ShellExecuteExA's hInstApp) in the program's terms: any success (above 32) is 42, a refusal its code.
std::int32_t shellOpenCode(std::intptr_t shellExecuteResult);

// The operating system's services on the Win32 API: entries and keys in the ANSI code page, the
// program's own folders and messages in UTF-8 (see wide_text.h).
class Win32Desktop : public AllInOneDesktop {
public:
    ShellOpened shellOpen(WindowHandle owner, const std::string& file, const std::string& workingFolder) override;
    WindowFocus& windowFocus() override { return focus_; }
    std::int32_t checkShellOpen(const std::string& file) override;
    Status sendKeys(std::span<const KeyStroke> strokes) override;
    // Every character is typed, on a layout key or as Unicode input.
    Status checkTypable(std::span<const KeyStroke>) override { return Status::success(); }
    std::chrono::steady_clock::time_point now() const override { return std::chrono::steady_clock::now(); }
    std::string programFolder() const override;
    Status setCurrentFolder(const std::string& folder) override;
    std::string commandLine() const override;
    char folderSeparator() const override { return '\\'; }
    FileSystem& files() override { return files_; }
    const Locale& locale() const override { return locale_; }
    void writeStandardError(std::string_view line) override;
    std::string userDataFolder() const override;
    Status notifyUser(const std::string& title, const std::string& body) override;
    // No service manager keeps the log of a program started at login.
    std::string logCommand() const override { return {}; }
    std::string startAtLoginPlace() const override;
    Result<LoginChange> setStartAtLogin(bool enabled) override;

private:
    Win32FileSystem files_;
    Win32Locale locale_;
    Win32WindowFocus focus_;
};

}  // namespace tav::win32
