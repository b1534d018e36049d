#pragma once

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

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
class FakeDesktop : public Desktop {
public:
    explicit FakeDesktop(VirtualClock& clock) : clock_{clock} {}

    std::int32_t shellOpen(WindowHandle owner, const std::string& file, const std::string& workingFolder) override;
    Status sendKeys(std::span<const KeyStroke> strokes) override;
    // keyResult is the route's own failure, typableResult a refusal of characters.
    Status checkTypable(std::span<const KeyStroke> strokes) override {
        if (!keyResult) return keyResult;
        return strokes.empty() ? Status::success() : typableResult;
    }
    std::chrono::steady_clock::time_point now() const override { return clock_.now; }
    std::string programFolder() const override { return folder; }
    Status setCurrentFolder(const std::string& path) override;
    std::string commandLine() const override { return arguments; }
    char folderSeparator() const override { return separator; }
    FileSystem& files() override { return fileSystem; }
    const Locale& locale() const override { return userLocale; }
    void writeStandardError(std::string_view line) override { standardError.emplace_back(line); }
    std::string userDataFolder() const override { return userFolder; }
    std::string startAtLoginPlace() const override { return loginPlace; }
    Status setStartAtLogin(bool enabled) override;

    std::string folder = "/opt/tavrolin";
    std::string userFolder = "/home/user/.config/tavrolin";
    std::string loginPlace = "/home/user/.config/autostart/tavrolin.desktop";
    Status startAtLoginResult = Status::success();
    std::optional<bool> startsAtLogin;  // the last registration asked for
    std::string arguments;
    char separator = '/';
    std::string currentFolder;
    Status currentFolderResult = Status::success();
    MemoryFileSystem fileSystem;
    FixedLocale userLocale;
    std::map<std::string, std::int32_t> shellResults;  // by file; 42 for any other
    std::function<void(const ShellOpenCall&)> onShellOpen;
    Status keyResult = Status::success();
    Status typableResult = Status::success();
    std::function<void(std::span<const KeyStroke>)> onKeys;  // when set, takes the strokes in place of `keys`
    std::vector<ShellOpenCall> opened;
    std::vector<KeysSent> keys;
    std::vector<std::string> standardError;

private:
    VirtualClock& clock_;
};

}  // namespace tav::test
