/*
 * Carries out the desktop's operations on POSIX, mostly by handing them to the launching, login,
 * focus and keyboard helpers. The program's path is settled once in the constructor and later
 * written into the autostart entry. Launch activation, window focus and the key route are each
 * created at first use and then kept, so a run that needs none of them does not pay for their
 * setup. Both keyboard operations pass through one guard that refuses nested use.
 */
#include "platform/posix/posix_desktop.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/portable/path.h"
#include "platform/posix/keys/key_route_choice.h"
#include "platform/posix/launching/launch_activation.h"
#include "platform/posix/notification.h"
#include "platform/posix/login/service_log.h"
#include "platform/posix/launching/shell_open.h"
#include "platform/posix/login/start_at_login.h"
#include "platform/posix/focus/window_focus_choice.h"
#include "platform/posix/login/xdg_folders.h"

namespace tav {

namespace {

// Without /proc, the name the program was started by is the best guess left.
std::string executablePath(const char* startedAs) {
    std::string path(PATH_MAX, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink writes no terminating null, so the returned length alone marks where the path ends.
    if (length > 0) return path.substr(0, static_cast<std::size_t>(length));
    if (!startedAs) return {};
    const std::unique_ptr<char, decltype(&std::free)> resolved{::realpath(startedAs, nullptr), &std::free};
    // When the name cannot be resolved it is returned as given, so the result may be a relative
    // path.
    return resolved ? resolved.get() : startedAs;
}

// A name in the user's configuration folder; empty when there is none.
std::string inConfigHome(std::string_view name) {
    const std::string folder = configHome();
    return folder.empty() ? std::string{} : joinPath(folder, name, '/');
}

// The start-up notification id a launch is handed, which its windows may carry.
std::string startupIdIn(const std::vector<std::string>& environment) {
    constexpr std::string_view name = "DESKTOP_STARTUP_ID=";
    for (const std::string& entry : environment)
        if (entry.starts_with(name)) return entry.substr(name.size());
    return {};
}

// The arguments are joined by single spaces without quoting: "-a" and "b c" become "-a b c", so
// the text cannot be split back reliably.
std::string argumentsAfterName(int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text.push_back(' ');
        text += argv[i];
    }
    return text;
}

}  // namespace

// programFolder_ is computed from executable_, so executable_ must stay declared before it in the
// class: members are initialised in declaration order, whatever the order of this list.
PosixDesktop::PosixDesktop(int argc, char** argv)
    : executable_{executablePath(argc > 0 ? argv[0] : nullptr)},
      programFolder_{folderOf(executable_, '/')},
      commandLine_{argumentsAfterName(argc, argv)} {
    // A save beyond the file-size limit must fail with EFBIG and leave the old file whole.
    std::signal(SIGXFSZ, SIG_IGN);
}

ShellOpened PosixDesktop::shellOpen(WindowHandle, const std::string& file, const std::string& workingFolder) {
    if (!activation_) activation_ = std::make_unique<LaunchActivation>();
    // The same environment goes to the program and to startupIdIn below, so the id reported to the
    // caller is the one the program was handed.
    const std::vector<std::string> environment = activation_->environmentForLaunch();
    StartedApplication started;
    const std::int32_t code = openWithShell(file, workingFolder, environment, &started);
    Launched launched;
    launched.process = started.process;
    launched.startupId = startupIdIn(environment);
    launched.busName = std::move(started.busName);
    // The launch details go back whatever the code says; on a refusal they hold only what
    // openWithShell filled in, besides the startup id.
    return {code, std::move(launched)};
}

WindowFocus& PosixDesktop::windowFocus() {
    if (!focus_) focus_ = chooseWindowFocus();
    return *focus_;
}

std::int32_t PosixDesktop::checkShellOpen(const std::string& file) { return checkOpenWithShell(file); }

// The window's events are handled while the route waits (for a compositor, for the portal's consent),
// so a run nested in it finds the route busy and is refused rather than typing into the middle.
Status PosixDesktop::withKeyboard(const std::function<Status(KeyRoute&)>& use) {
    if (keyboardBusy_) return Status::retry("keys are being typed by another run");
    // Set before the route is chosen, so a run nested in the choice itself is refused as well and
    // cannot choose a second route.
    keyboardBusy_ = true;
    if (!keyboard_) keyboard_ = chooseKeyRoute();
    const Status outcome = use(*keyboard_);
    keyboardBusy_ = false;
    return outcome;
}

Status PosixDesktop::sendKeys(std::span<const KeyStroke> strokes) {
    return withKeyboard([&](KeyRoute& route) { return route.send(strokes); });
}

// Checking needs the route as much as sending does, so it can also be answered with a retry while
// keys are being typed.
Status PosixDesktop::checkTypable(std::span<const KeyStroke> strokes) {
    return withKeyboard([&](KeyRoute& route) { return route.checkTypable(strokes); });
}

std::chrono::steady_clock::time_point PosixDesktop::now() const { return std::chrono::steady_clock::now(); }

Status PosixDesktop::setCurrentFolder(const std::string& folder) {
    // The folder changes for the whole process, so every relative path used afterwards resolves
    // against it.
    if (::chdir(folder.c_str()) != 0) return Status::failure(std::strerror(errno));
    return Status::success();
}

void PosixDesktop::writeStandardError(std::string_view line) {
    // Written by length because a string_view need not end in a null.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

std::string PosixDesktop::userDataFolder() const { return inConfigHome("tavrolin"); }

Status PosixDesktop::notifyUser(const std::string& title, const std::string& body) {
    return sendDesktopNotification(title, body);
}

std::string PosixDesktop::logCommand() const { return journalCommandOfThisRun(); }

std::string PosixDesktop::startAtLoginPlace() const { return inConfigHome("autostart/tavrolin.desktop"); }

// Switching off when no entry exists is a success, reported as WasNotSet. Switching on rewrites
// the entry even when one is there, which also renews the program's path in it.
Result<LoginChange> PosixDesktop::setStartAtLogin(bool enabled) {
    using enum LoginChange::Outcome;
    const std::string place = startAtLoginPlace();
    if (place.empty()) return Result<LoginChange>::failure("no home folder is known");
    if (!enabled) {
        const Result<bool> removed = removeAutostartEntry(place);
        if (!removed) return Result<LoginChange>::failure(removed.status());
        return LoginChange{*removed ? Removed : WasNotSet};
    }
    if (const Status written = writeAutostartEntry(files_, place, executable_); !written)
        return Result<LoginChange>::failure(written);
    // The check reads the entry back from disk, so it must follow the write. An entry that would
    // not start still counts as Registered, with the reason beside it; an empty reason means no
    // obstacle was found.
    return LoginChange{Registered, whyEntryWontStart(place, executable_)};
}

}  // namespace tav
