#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/desktop.h"
#include "platform/posix/files/posix_file_system.h"
#include "platform/posix/keys/key_route.h"
#include "platform/posix/launching/launch_activation.h"
#include "platform/posix/user_locale.h"

namespace tav {

// The desktop services on Linux. Constructing it takes the user's locale and makes a write past the
// file-size limit fail with "File too large" instead of ending the program.
class PosixDesktop : public AllInOneDesktop {
public:
    PosixDesktop(int argc, char** argv);

    ShellOpened shellOpen(WindowHandle owner, const std::string& file, const std::string& workingFolder) override;
    WindowFocus& windowFocus() override;
    std::int32_t checkShellOpen(const std::string& file) override;
    Status sendKeys(std::span<const KeyStroke> strokes) override;
    Status checkTypable(std::span<const KeyStroke> strokes) override;
    std::chrono::steady_clock::time_point now() const override;
    std::string programFolder() const override { return programFolder_; }
    Status setCurrentFolder(const std::string& folder) override;
    std::string commandLine() const override { return commandLine_; }
    char folderSeparator() const override { return '/'; }
    FileSystem& files() override { return files_; }
    const Locale& locale() const override { return locale_; }
    void writeStandardError(std::string_view line) override;
    std::string userDataFolder() const override;
    Status notifyUser(const std::string& title, const std::string& body) override;
    std::string logCommand() const override;
    std::string startAtLoginPlace() const override;
    Result<LoginChange> setStartAtLogin(bool enabled) override;

private:
    Status withKeyboard(const std::function<Status(KeyRoute&)>& use);

    UserLocale locale_;
    PosixFileSystem files_;
    // Resolved, so that what starts at login is this program wherever it was started from.
    std::string executable_;
    std::string programFolder_;
    std::string commandLine_;
    // Chosen at the first keys, so that a program that never types connects to no display.
    std::unique_ptr<KeyRoute> keyboard_;
    bool keyboardBusy_ = false;
    // Made at the first launch, which may then reach the compositor for a token.
    std::unique_ptr<LaunchActivation> activation_;
    // Made at the first look, as the key route is.
    std::unique_ptr<WindowFocus> focus_;
};

}  // namespace tav
