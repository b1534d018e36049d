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
#include "platform/posix/launch_activation.h"
#include "platform/posix/shell_open.h"
#include "platform/posix/start_at_login.h"
#include "platform/posix/xdg_folders.h"

namespace tav {

namespace {

// Without /proc, the name the program was started by is the best guess left.
std::string executablePath(const char* startedAs) {
    std::string path(PATH_MAX, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length > 0) return path.substr(0, static_cast<std::size_t>(length));
    if (!startedAs) return {};
    const std::unique_ptr<char, decltype(&std::free)> resolved{::realpath(startedAs, nullptr), &std::free};
    return resolved ? resolved.get() : startedAs;
}

// A name in the user's configuration folder; empty when there is none.
std::string inConfigHome(std::string_view name) {
    const std::string folder = configHome();
    return folder.empty() ? std::string{} : joinPath(folder, name, '/');
}

std::string argumentsAfterName(int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text.push_back(' ');
        text += argv[i];
    }
    return text;
}

}  // namespace

PosixDesktop::PosixDesktop(int argc, char** argv)
    : executable_{executablePath(argc > 0 ? argv[0] : nullptr)},
      programFolder_{folderOf(executable_, '/')},
      commandLine_{argumentsAfterName(argc, argv)} {
    // A save beyond the file-size limit must fail with EFBIG and leave the old file whole.
    std::signal(SIGXFSZ, SIG_IGN);
}

std::int32_t PosixDesktop::shellOpen(WindowHandle, const std::string& file, const std::string& workingFolder) {
    if (!activation_) activation_ = std::make_unique<LaunchActivation>();
    const std::vector<std::string> environment = activation_->environmentForLaunch();
    return openWithShell(file, workingFolder, environment);
}

// The window's events are handled while the route waits (for a compositor, for the portal's consent),
// so a run nested in it finds the route busy and is refused rather than typing into the middle.
Status PosixDesktop::withKeyboard(const std::function<Status(KeyRoute&)>& use) {
    if (keyboardBusy_) return Status::failure("keys are being typed by another run");
    keyboardBusy_ = true;
    if (!keyboard_) keyboard_ = chooseKeyRoute();
    const Status outcome = use(*keyboard_);
    keyboardBusy_ = false;
    return outcome;
}

Status PosixDesktop::sendKeys(std::span<const KeyStroke> strokes) {
    return withKeyboard([&](KeyRoute& route) { return route.send(strokes); });
}

Status PosixDesktop::checkTypable(std::span<const KeyStroke> strokes) {
    return withKeyboard([&](KeyRoute& route) { return route.checkTypable(strokes); });
}

std::chrono::steady_clock::time_point PosixDesktop::now() const { return std::chrono::steady_clock::now(); }

Status PosixDesktop::setCurrentFolder(const std::string& folder) {
    if (::chdir(folder.c_str()) != 0) return Status::failure(std::strerror(errno));
    return Status::success();
}

void PosixDesktop::writeStandardError(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

std::string PosixDesktop::userDataFolder() const { return inConfigHome("tavrolin"); }

std::string PosixDesktop::startAtLoginPlace() const { return inConfigHome("autostart/tavrolin.desktop"); }

Status PosixDesktop::setStartAtLogin(bool enabled) {
    const std::string place = startAtLoginPlace();
    if (place.empty()) return Status::failure("no home folder is known");
    return enabled ? writeAutostartEntry(files_, place, executable_) : removeAutostartEntry(place);
}

}  // namespace tav
