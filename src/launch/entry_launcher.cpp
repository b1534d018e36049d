#include "launch/entry_launcher.h"

#include <optional>

#include "launch/launch_entry.h"
#include "platform/locale_numbers.h"
#include "platform/path.h"
#include "platform/text.h"

namespace tav {

namespace {

constexpr std::int32_t kPauseAfterCommand = 100;

std::string statusText(std::int32_t result) {
    return result == kShellOpenAccepted ? "OK" : "Error " + std::to_string(result);
}

std::string logLine(const std::string& path, const std::optional<std::string>& commandPart,
                    std::int32_t result) {
    if (!commandPart) return "Launching " + path + " with no commands... " + statusText(result);
    return "Launching " + path + " with commands [" + *commandPart + "]. " + statusText(result);
}

// A command with double quotes is a key sequence; otherwise it names one key.
std::string keySequenceOf(std::string_view command) {
    const std::string trimmed = trim(command);
    if (trimmed.find('"') != std::string::npos) return replaceAll(trimmed, "\"", "");
    return "{" + trimmed + "}";
}

}  // namespace

EntryLauncher::EntryLauncher(Window& window, Desktop& desktop, const CheckBox& noCommands, ListBox& log)
    : window_{window}, desktop_{desktop}, noCommands_{noCommands}, log_{log} {}

void EntryLauncher::LaunchEntry(const std::string& entry) {
    const EntryParts parts = takeEntryApart(entry);
    if (!parts.path || window_.isClosed()) return;
    const std::string& path = *parts.path;

    const std::optional<std::string> commandPart = noCommands_.value() != 0 ? std::nullopt : parts.commandPart;

    const std::int32_t result =
        desktop_.shellOpen(window_.handle(), path, ParentFolder(path, desktop_.folderSeparator()));
    if (window_.isClosed()) return;  // the shell may dispatch window messages while it opens
    log_.append(logLine(path, commandPart, result));

    // Keys go only to a window that this launch opened, and only once it had its delay to get ready.
    if (!commandPart || result != kShellOpenAccepted || !parts.delayField) return;
    const std::optional<std::int32_t> delay = toInt32(*parts.delayField, desktop_.locale().numberFormat());
    if (!delay) return;

    Pause(*delay);
    for (const std::string& piece : parts.commandPieces) {
        if (window_.isClosed()) return;
        SendCommand(piece);
        Pause(kPauseAfterCommand);
    }
}

void EntryLauncher::SendCommand(std::string_view command) {
    const KeySequence keys = parseKeys(keySequenceOf(command));
    if (!keys.ok() || keys.strokes.empty()) return;
    const Status sent = desktop_.sendKeys(keys.strokes);
    if (sent || keyFailureReported_) return;
    keyFailureReported_ = true;
    desktop_.writeStandardError("Cannot send keystrokes: " + sent.reason());
}

void EntryLauncher::Pause(std::int32_t milliseconds) {
    if (milliseconds <= 0) return;
    const auto deadline = desktop_.now() + std::chrono::milliseconds{milliseconds};
    const auto remaining = [&] { return std::chrono::ceil<std::chrono::milliseconds>(deadline - desktop_.now()); };
    while (!window_.isClosed() && remaining().count() > 0) {
        window_.pumpEvents();
        if (window_.isClosed()) return;
        if (const auto left = remaining(); left.count() > 0) window_.waitForEvents(left);
    }
}

}  // namespace tav
