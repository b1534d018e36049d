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

std::string logLine(std::string_view path, const std::optional<std::string_view>& commandPart,
                    std::int32_t result) {
    if (!commandPart) return concatenated({"Launching ", path, " with no commands... ", statusText(result)});
    return concatenated({"Launching ", path, " with commands [", *commandPart, "]. ", statusText(result)});
}

constexpr std::string_view kCannotTellFocus =
    "Cannot tell which window has the focus on this desktop: keys go to the focused window";

std::string stoppedReason(LaunchedWindow::Outcome outcome, std::string_view path) {
    if (outcome == LaunchedWindow::Outcome::Ended) return concatenated({path, " ended"});
    return concatenated({"no window of ", path, " took the focus within ", std::to_string(kLaunchedWindowWait.count()), " s"});
}

// Why an entry's keystroke commands are not typed at all; none when they are.
std::optional<std::string> whyCommandsAreSkipped(std::int32_t result, const std::optional<std::string_view>& delayField,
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
    const std::string_view path = *parts.path;

    const bool withCommands = parts.commandPart && noCommands_.value() == 0;
    const std::string_view commandPart = withCommands ? *parts.commandPart : std::string_view{};

    ShellOpened opened =
        desktop_.shellOpen(window_.handle(), std::string{path}, ParentFolder(path, desktop_.folderSeparator()));
    const std::int32_t result = opened.code;
    std::string launched = logLine(path, withCommands ? parts.commandPart : std::nullopt, result);
    if (result != kShellOpenAccepted) tally_.launchRefused(launched);
    if (window_.isClosed()) return;  // the shell may dispatch window messages while it opens
    log(std::move(launched));
    if (!withCommands) return;

    // Keys go only to a window that this launch opened, and only once it had its delay to get ready.
    const std::optional<std::int32_t> delay =
        parts.delayField ? toInt32(*parts.delayField, desktop_.locale().numberFormat()) : std::nullopt;
    if (const auto skipped = whyCommandsAreSkipped(result, parts.delayField, delay)) {
        if (parts.commandPieces.empty()) return;
        missedCommands(commandsNotTyped(commandPart, *skipped));
        return;
    }
    Pause(*delay);
    LaunchedWindow target{window_, desktop_, std::move(opened.launched), keysGoTo_};
    sendCommands(parts.commandPieces, target);
    if (!target.stopped()) return;
    if (window_.isClosed())
        tally_.interrupted();
    else
        missedCommands(commandsNotTyped(commandPart, stoppedReason(*target.stopped(), path)));
}

// Counted for the run's report, then logged.
void EntryLauncher::missedCommands(std::string line) {
    tally_.commandsMissed(line);
    log(std::move(line));
}

void EntryLauncher::sendCommands(const CommandPieces& pieces, LaunchedWindow& target) {
    for (const std::string_view piece : pieces) {
        if (window_.isClosed()) {
            tally_.interrupted();  // ended before its keys, which are no longer wanted
            return;
        }
        const Status typed = typeCommand(piece, [&] { return keysMayGo(target); });
        if (target.stopped()) return;
        if (!typed) {
            const std::string line = commandNotTyped(piece, typed.reason());
            tally_.commandsMissed(line);
            if (window_.isClosed()) return;
            log(line);
        }
        Pause(kPauseAfterCommand);
    }
}

// The focus rule before a batch of keys; a desktop that cannot tell is said to be so once a run.
bool EntryLauncher::keysMayGo(LaunchedWindow& target) {
    const LaunchedWindow::Outcome outcome = target.awaitFocus();
    if (outcome == LaunchedWindow::Outcome::TypeUnchecked && !cannotTellReported_) {
        cannotTellReported_ = true;
        desktop_.writeStandardError(std::string{kCannotTellFocus});
        log(std::string{kCannotTellFocus});
    }
    return outcome == LaunchedWindow::Outcome::Type || outcome == LaunchedWindow::Outcome::TypeUnchecked;
}

Status EntryLauncher::SendCommand(std::string_view command) {
    return typeCommand(command, [] { return true; });
}

// An empty command (",," or a trailing comma) asks for nothing, and nothing is missed.
Status EntryLauncher::typeCommand(std::string_view command, const std::function<bool()>& mayType) {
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
    bool withheld = false;
    const Status sent = eachBatch(sequence, [&](std::span<const KeyStroke> batch) {
        if (!mayType()) {
            withheld = true;
            return Status::failure("the launched program's window does not have the focus");
        }
        return desktop_.sendKeys(batch);
    });
    if (sent || withheld || window_.isClosed()) return sent;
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

// Echoed first, then moved into the log: a line of a long entry is not held twice.
void EntryLauncher::log(std::string line) {
    if (echo_) echo_(line);
    log_.append(std::move(line));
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
