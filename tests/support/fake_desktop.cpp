/*
 * Records what is asked of the desktop and answers from results a test sets beforehand. Opens and
 * key batches carry the virtual time, so a test can compare when they happened. Sending and
 * checking keys both look at the route's own failure first and only then at the result particular
 * to each.
 */
#include "fake_desktop.h"

namespace tav::test {

ShellOpened FakeDesktop::shellOpen(WindowHandle owner, const std::string& file, const std::string& workingFolder) {
    opened.push_back({owner, file, workingFolder, clock_.now});
    // The hook runs before the result is looked up, so it can still choose the answer to this very
    // open.
    if (onShellOpen) onShellOpen(opened.back());
    const auto result = shellResults.find(file);
    if (result != shellResults.end() && result->second != kShellOpenAccepted) return {result->second, {}};
    if (launched) return {kShellOpenAccepted, *launched};
    Launched started;
    // `opened` already holds this call, and refused opens count too: after one refusal, the next
    // open gets process 1002.
    started.process = 1000 + static_cast<std::int64_t>(opened.size());
    return {kShellOpenAccepted, started};
}

std::int32_t FakeDesktop::checkShellOpen(const std::string& file) {
    checked.push_back(file);
    const auto result = checkResults.find(file);
    return result == checkResults.end() ? checkOthers : result->second;
}

Status FakeDesktop::checkTypable(std::span<const KeyStroke> strokes) {
    checkedForTyping.push_back(strokes.size());
    // keyResult is the route's own failure, which even no strokes meet; typableResult and untypable
    // refuse characters.
    if (!keyResult) return keyResult;
    if (strokes.empty()) return Status::success();
    if (!typableResult) return typableResult;
    for (const KeyStroke& stroke : strokes)
        if (untypable.contains(stroke.character)) return Status::failure("no key types \"" + stroke.character + "\"");
    return Status::success();
}

Status FakeDesktop::notifyUser(const std::string& title, const std::string& body) {
    notifications.emplace_back(title, body);
    return notifyResult;
}

Status FakeDesktop::sendKeys(std::span<const KeyStroke> strokes) {
    // A refused batch is neither kept in `keys` nor shown to the hook.
    if (!keyResult) return keyResult;
    if (!sendResult) return sendResult;
    if (onKeys) {
        onKeys(strokes);
        return Status::success();
    }
    keys.push_back({{strokes.begin(), strokes.end()}, clock_.now});
    return Status::success();
}

Status FakeDesktop::setCurrentFolder(const std::string& path) {
    if (currentFolderResult) currentFolder = path;
    return currentFolderResult;
}

Result<LoginChange> FakeDesktop::setStartAtLogin(bool enabled) {
    // A failed change leaves the last successful registration in place.
    if (startAtLoginResult) startsAtLogin = enabled;
    return startAtLoginResult;
}

}  // namespace tav::test
