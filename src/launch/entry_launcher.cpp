#include "launch/entry_launcher.h"

#include <optional>
#include <span>

#include "launch/launch_entry.h"
#include "launch/log_lines.h"
#include "platform/portable/locale_numbers.h"
#include "platform/portable/path.h"
#include "platform/portable/text.h"

namespace tav {

namespace {

constexpr std::int32_t kPauseAfterCommand = 100;

std::string logLine(const std::string& path, const std::optional<std::string>& commandPart,
                    std::int32_t result) {
    if (!commandPart) return "Launching " + path + " with no commands... " + statusText(result);
    return "Launching " + path + " with commands [" + *commandPart + "]. " + statusText(result);
}

// Why an entry's keystroke commands are not typed at all; none when they are.
std::optional<std::string> whyCommandsAreSkipped(std::int32_t result, const std::optional<std::string>& delayField,
                                                 const std::optional<std::int32_t>& delay) {
    if (result != kShellOpenAccepted) return "the launch failed";
    return delayFault(delayField, delay);
}

}  // namespace

EntryLauncher::EntryLauncher(Window& window, Desktop& desktop, const CheckBox& noCommands, ListBox& log)
    : window_{window}, desktop_{desktop}, noCommands_{noCommands}, log_{log} {}

void EntryLauncher::LaunchEntry(const std::string& entry) {
    tally_.entryReached();
    const EntryParts parts = takeEntryApart(entry);
    if (!parts.path || window_.isClosed()) return;
    const std::string& path = *parts.path;

    const std::optional<std::string> commandPart = noCommands_.value() != 0 ? std::nullopt : parts.commandPart;

    const std::int32_t result =
        desktop_.shellOpen(window_.handle(), path, ParentFolder(path, desktop_.folderSeparator()));
    const std::string launched = logLine(path, commandPart, result);
    if (result != kShellOpenAccepted) tally_.launchRefused(launched);
    if (window_.isClosed()) return;  // the shell may dispatch window messages while it opens
    log(launched);
    if (!commandPart) return;

    // Keys go only to a window that this launch opened, and only once it had its delay to get ready.
    const std::optional<std::int32_t> delay =
        parts.delayField ? toInt32(*parts.delayField, desktop_.locale().numberFormat()) : std::nullopt;
    if (const auto skipped = whyCommandsAreSkipped(result, parts.delayField, delay)) {
        if (parts.commandPieces.empty()) return;
        const std::string line = commandsNotTyped(*commandPart, *skipped);
        tally_.commandsMissed(line);
        log(line);
        return;
    }
    Pause(*delay);
    sendCommands(parts.commandPieces);
}

void EntryLauncher::sendCommands(const std::vector<std::string>& pieces) {
    for (const std::string& piece : pieces) {
        if (window_.isClosed()) {
            tally_.interrupted();  // ended before its keys, which are no longer wanted
            return;
        }
        if (const Status typed = SendCommand(piece); !typed) {
            const std::string line = commandNotTyped(piece, typed.reason());
            tally_.commandsMissed(line);
            if (window_.isClosed()) return;
            log(line);
        }
        Pause(kPauseAfterCommand);
    }
}

// An empty command (",," or a trailing comma) asks for nothing, and nothing is missed.
Status EntryLauncher::SendCommand(std::string_view command) {
    if (trim(command).empty()) return Status::success();
    const std::string sequence = keySequenceOf(command);
    // Checked whole first, so a refused sequence sends nothing; then typed batch by batch as it is
    // read, so memory stays small whatever the repeat counts.
    if (const Status checked = checkKeys(sequence); !checked) return checked;
    Status sent = Status::success();
    readKeys(sequence, [&](std::span<const KeyStroke> batch) {
        sent = desktop_.sendKeys(batch);
        if (!sent) return false;
        // A close request or SIGTERM ends a long typing between two batches.
        window_.pumpEvents();
        return !window_.isClosed();
    });
    if (sent) return sent;
    return Status::failure(keyRouteFailure(sent));
}

// The reason a key route cannot work is told once, on standard error and in the first line it stops.
std::string EntryLauncher::keyRouteFailure(const Status& sent) {
    if (keyFailureReported_) return "no key route";
    keyFailureReported_ = true;
    desktop_.writeStandardError("Cannot send keystrokes: " + sent.reason());
    return "no key route: " + sent.reason();
}

void EntryLauncher::log(const std::string& line) {
    log_.append(line);
    if (echo_) echo_(line);
}

void EntryLauncher::Pause(std::int32_t milliseconds) {
    if (milliseconds <= 0) return;
    const auto deadline = desktop_.now() + std::chrono::milliseconds{milliseconds};
    const auto remaining = [&] { return std::chrono::ceil<std::chrono::microseconds>(deadline - desktop_.now()); };
    while (!window_.isClosed() && remaining().count() > 0) {
        window_.pumpEvents();
        if (window_.isClosed()) return;
        if (const auto left = remaining(); left.count() > 0) window_.waitForEvents(left);
    }
}

}  // namespace tav
