#include "launch/entry_launcher.h"

#include <optional>
#include <span>

#include "launch/launch_entry.h"
#include "platform/portable/locale_numbers.h"
#include "platform/portable/path.h"
#include "platform/portable/text.h"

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

// Why an entry's keystroke commands are not typed at all; empty when they are.
std::string whyCommandsAreSkipped(std::int32_t result, const std::optional<std::string>& delayField,
                                  const std::optional<std::int32_t>& delay) {
    if (result != kShellOpenAccepted) return "the launch failed";
    if (!delayField) return "no delay is given";
    if (!delay) return "the delay \"" + *delayField + "\" is not a number";
    return {};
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
    if (result != kShellOpenAccepted) allDone_ = false;
    if (window_.isClosed()) return;  // the shell may dispatch window messages while it opens
    log(logLine(path, commandPart, result));
    if (!commandPart) return;

    // Keys go only to a window that this launch opened, and only once it had its delay to get ready.
    const std::optional<std::int32_t> delay =
        parts.delayField ? toInt32(*parts.delayField, desktop_.locale().numberFormat()) : std::nullopt;
    if (const std::string skipped = whyCommandsAreSkipped(result, parts.delayField, delay); !skipped.empty()) {
        if (parts.commandPieces.empty()) return;
        allDone_ = false;
        log("Commands [" + *commandPart + "] not typed: " + skipped);
        return;
    }
    Pause(*delay);
    sendCommands(parts.commandPieces);
}

void EntryLauncher::sendCommands(const std::vector<std::string>& pieces) {
    for (const std::string& piece : pieces) {
        if (window_.isClosed()) {
            allDone_ = false;  // ended before its keys, which are no longer wanted
            return;
        }
        if (const Status typed = SendCommand(piece); !typed) {
            allDone_ = false;
            if (window_.isClosed()) return;
            log("Command " + trim(piece) + " not typed: " + typed.reason());
        }
        Pause(kPauseAfterCommand);
    }
}

// An empty command (",," or a trailing comma) asks for nothing, and nothing is missed.
Status EntryLauncher::SendCommand(std::string_view command) {
    if (trim(command).empty()) return Status::success();
    const std::string sequence = keySequenceOf(command);
    // Checked whole first (the notation, the key route, every character on it), so a refused sequence
    // sends nothing; then typed batch by batch as it is read, so memory stays small whatever the
    // repeat counts.
    if (const Status checked = checkKeys(sequence); !checked) return checked;
    if (const Status route = desktop_.checkTypable({}); !route) return Status::failure(keyRouteFailure(route));
    if (const Status typable = eachBatch(sequence, [&](auto batch) { return desktop_.checkTypable(batch); }); !typable)
        return typable;
    if (window_.isClosed()) return Status::failure("the window closed");
    const Status sent = eachBatch(sequence, [&](auto batch) { return desktop_.sendKeys(batch); });
    if (sent || window_.isClosed()) return sent;
    return Status::failure(keyRouteFailure(sent));
}

// Hands each batch of the sequence's strokes to `take` until one fails or the window closes: a close
// request or SIGTERM ends a long check or typing between two batches, and a route's stop.
Status EntryLauncher::eachBatch(const std::string& sequence,
                                const std::function<Status(std::span<const KeyStroke>)>& take) {
    Status outcome = Status::success();
    readKeys(sequence, [&](std::span<const KeyStroke> batch) {
        outcome = take(batch);
        window_.pumpEvents();
        return outcome.ok() && !window_.isClosed();
    });
    return outcome;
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
