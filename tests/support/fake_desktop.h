#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "fake_window_focus.h"
#include "fixed_locale.h"
#include "memory_file_system.h"
#include "platform/desktop.h"
#include "virtual_clock.h"

namespace tav::test {

struct ShellOpenCall {
    WindowHandle owner;
    std::string file;
    std::string workingFolder;
    VirtualClock::time_point at;
};

struct KeysSent {
    std::vector<KeyStroke> strokes;
    VirtualClock::time_point at;
};

// The desktop services on a virtual clock, recording what the program asks of them.
class FakeDesktop : public AllInOneDesktop {
public:
    explicit FakeDesktop(VirtualClock& clock) : focus{clock}, clock_{clock} {}

    // Each accepted open starts process 1000 + its number, from 1.
    ShellOpened shellOpen(WindowHandle owner, const std::string& file, const std::string& workingFolder) override;
    WindowFocus& windowFocus() override { return focus; }
    std::int32_t checkShellOpen(const std::string& file) override;
    Status sendKeys(std::span<const KeyStroke> strokes) override;
    Status checkTypable(std::span<const KeyStroke> strokes) override;
    std::chrono::steady_clock::time_point now() const override { return clock_.now; }
    std::string programFolder() const override { return folder; }
    Status setCurrentFolder(const std::string& path) override;
    std::string commandLine() const override { return arguments; }
    char folderSeparator() const override { return separator; }
    FileSystem& files() override { return fileSystem; }
    const Locale& locale() const override { return userLocale; }
    void writeStandardError(std::string_view line) override { standardError.emplace_back(line); }
    std::string userDataFolder() const override { return userFolder; }
    Status notifyUser(const std::string& title, const std::string& body) override;
    std::string logCommand() const override { return journalCommand; }
    std::string startAtLoginPlace() const override { return loginPlace; }
    Result<LoginChange> setStartAtLogin(bool enabled) override;

    std::string folder = "/opt/tavrolin";
    std::string userFolder = "/home/user/.config/tavrolin";
    std::string loginPlace = "/home/user/.config/autostart/tavrolin.desktop";
    Result<LoginChange> startAtLoginResult = LoginChange{LoginChange::Outcome::Registered};
    std::optional<bool> startsAtLogin;  // the last registration asked for
    std::string arguments;
    char separator = '/';
    std::string currentFolder;
    Status currentFolderResult = Status::success();
    MemoryFileSystem fileSystem;
    FixedLocale userLocale;
    std::map<std::string, std::int32_t> shellResults;  // by file; 42 for any other
    std::function<void(const ShellOpenCall&)> onShellOpen;
    std::optional<Launched> launched;  // what every accepted open tells; a process 1000 + n when unset
    Status keyResult = Status::success();   // the route's own failure, for sending and checking alike
    Status sendResult = Status::success();  // what sending alone meets (a stop, a busy route)
    Status typableResult = Status::success();  // for any strokes, none included
    std::set<std::string> untypable;           // characters that no key types, on a route that works
    std::vector<std::size_t> checkedForTyping;  // the number of strokes of each checkTypable
    std::function<void(std::span<const KeyStroke>)> onKeys;  // when set, takes the strokes in place of `keys`
    std::vector<ShellOpenCall> opened;
    std::vector<KeysSent> keys;
    std::vector<std::string> standardError;
    FakeWindowFocus focus;
    std::map<std::string, std::int32_t> checkResults;  // by file; checkOthers for any other
    std::int32_t checkOthers = kShellOpenAccepted;
    std::vector<std::string> checked;                   // the files checkShellOpen was asked about
    std::string journalCommand;
    Status notifyResult = Status::success();
    std::vector<std::pair<std::string, std::string>> notifications;  // title and body

private:
    VirtualClock& clock_;
};

}  // namespace tav::test
