#include "launch/entry_launcher.h"

#include <optional>
#include <span>

#include "launch/command_check.h"
#include "launch/event_wait.h"
#include "launch/launch_entry.h"
#include "launch/log_lines.h"
#include "launch/unopenable_path.h"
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

// Why an entry's keystroke commands are not typed at all; none when they are.
std::optional<std::string> whyCommandsAreSkipped(std::int32_t result, const std::optional<std::string_view>& delayField,
                                                 const std::optional<std::int32_t>& delay) {
    if (result != kShellOpenAccepted) return "the launch failed";
    return delayFault(delayField, delay);
}

}  // namespace

LaunchServices::LaunchServices(Desktop& desktop)
    : LaunchServices{desktop.shell(), desktop.keyboard(), desktop.windowFocus(), desktop.clock(), desktop.program(),
                     desktop.locale()} {}

LaunchServices::LaunchServices(Shell& shell, Keyboard& keyboard, WindowFocus& focus, const Clock& clock,
                               ProgramContext& program, const Locale& locale)
    : shell{shell}, keyboard{keyboard}, focus{focus}, clock{clock}, program{program}, locale{locale} {}

EntryLauncher::EntryLauncher(Window& window, LaunchServices services, const CheckBox& noCommands, ListBox& log)
    : window_{window}, desktop_{services}, noCommands_{noCommands}, log_{log} {}

void EntryLauncher::LaunchEntry(const std::string& entry) {
    tally_.entryReached();
    const EntryParts parts = takeEntryApart(entry);
    if (!parts.path || window_.isClosed()) return;
    const std::string_view path = *parts.path;

    const bool withCommands = parts.commandPart && noCommands_.value() == 0;
    const std::string_view commandPart = withCommands ? *parts.commandPart : std::string_view{};

    const std::optional<std::string> unopenable = whyPathCannotOpen(path);
    ShellOpened opened = unopenable ? ShellOpened{kUnopenablePath, {}} : open(path);
    const std::int32_t result = opened.code;
    std::string launched = logLine(path, withCommands ? parts.commandPart : std::nullopt, result);
    if (result != kShellOpenAccepted) tally_.launchRefused(launched);
    if (window_.isClosed()) return;  // the shell may dispatch window messages while it opens
    log(std::move(launched));
    if (unopenable) log(pathNotOpened(*unopenable));
    if (!withCommands) return;

    // Keys go only to a window that this launch opened, and only once it had its delay to get ready.
    const std::optional<std::int32_t> delay =
        parts.delayField ? toInt32(*parts.delayField, desktop_.locale.numberFormat()) : std::nullopt;
    if (const auto skipped = whyCommandsAreSkipped(result, parts.delayField, delay)) {
        if (parts.commandPieces.empty()) return;
        missedCommands(commandsNotTyped(commandPart, *skipped));
        return;
    }
    Pause(*delay);
    LaunchedWindow target{window_, desktop_.focus, desktop_.clock, std::move(opened.launched), path, keysGoTo_};
    sendCommands(parts.commandPieces, target);
    if (target.stopped() && !interruptedByClose()) missedCommands(commandsNotTyped(commandPart, *target.stopped()));
}

ShellOpened EntryLauncher::open(std::string_view path) {
    return desktop_.shell.shellOpen(window_.handle(), std::string{path},
                                    ParentFolder(path, desktop_.program.folderSeparator()));
}

// Counted for the run's report, then logged.
void EntryLauncher::missedCommands(std::string line) {
    tally_.commandsMissed(line);
    log(std::move(line));
}

// A command stopped by a close ends the launch unlogged; one stopped otherwise (a signal the key
// route saw first) is logged and ends it too.
void EntryLauncher::sendCommands(const CommandPieces& pieces, LaunchedWindow& target) {
    for (const std::string_view piece : pieces) {
        if (interruptedByClose()) return;
        const Status typed = typeCommand(piece, [&] { return keysMayGo(target); });
        if (target.stopped()) return;
        if (!typed) {
            if (interruptedByClose()) return;
            missedCommands(commandNotTyped(piece, typed.reason()));
            if (typed.is(Failure::Stopped)) return;
        }
        Pause(kPauseAfterCommand);
    }
}

// A launch ended by the window's close before its keys: they are no longer wanted, and not logged.
bool EntryLauncher::interruptedByClose() {
    if (window_.isClosed()) tally_.interrupted();
    return window_.isClosed();
}

// The focus rule before a batch of keys; a desktop that cannot tell is said to be so once a run.
Status EntryLauncher::keysMayGo(LaunchedWindow& target) {
    Status mayGo = target.awaitFocus();
    if (target.cannotTell() && !cannotTellReported_) {
        cannotTellReported_ = true;
        desktop_.program.writeStandardError(std::string{kCannotTellFocus});
        log(std::string{kCannotTellFocus});
    }
    return mayGo;
}

Status EntryLauncher::SendCommand(std::string_view command) {
    return typeCommand(command, [] { return Status::success(); });
}

// Checked whole first, as the list's check does, so that a refused command sends nothing; the
// window's events are handled between the batches, so a close ends a long check.
Status EntryLauncher::typeCommand(std::string_view command, const std::function<Status()>& mayType) {
    const Status typable = checkCommandTypable(command, desktop_.keyboard, [this] {
        window_.pumpEvents();
        return !window_.isClosed();
    });
    if (typable.is(Failure::Unavailable)) return Status::unavailable(keyRouteFailure(typable));
    if (!typable) return typable;
    if (window_.isClosed()) return Status::stopped("the window closed");
    return sendBatches(command, mayType);
}

// Typed batch by batch as the command is read, so memory stays small whatever the repeat counts; a
// close request or SIGTERM ends it between two batches. A route that cannot type is told as such,
// unlike keys held back for the focus, a stop or a route busy with another run.
Status EntryLauncher::sendBatches(std::string_view command, const std::function<Status()>& mayType) {
    Status sent = Status::success();
    readKeys(keySequenceOf(command), [&](std::span<const KeyStroke> batch) {
        sent = mayType();
        if (sent) sent = sendThroughRoute(batch);
        window_.pumpEvents();
        if (sent && window_.isClosed()) sent = Status::stopped("the window closed");
        return sent.ok();
    });
    return sent;
}

Status EntryLauncher::sendThroughRoute(std::span<const KeyStroke> batch) {
    Status sent = desktop_.keyboard.sendKeys(batch);
    if (sent.is(Failure::Refused) || sent.is(Failure::Unavailable)) return Status::unavailable(keyRouteFailure(sent));
    return sent;
}

// The reason a key route cannot work is told once, on standard error and in the first line it stops.
std::string EntryLauncher::keyRouteFailure(const Status& sent) {
    if (keyFailureReported_) return "no key route";
    keyFailureReported_ = true;
    desktop_.program.writeStandardError("Cannot send keystrokes: " + sent.reason());
    return "no key route: " + sent.reason();
}

// Echoed first, then moved into the log: a line of a long entry is not held twice.
void EntryLauncher::log(std::string line) {
    if (echo_) echo_(line);
    log_.append(std::move(line));
}

void EntryLauncher::Pause(std::int32_t milliseconds) {
    if (milliseconds <= 0) return;
    waitHandlingEvents(window_, desktop_.clock, desktop_.clock.now() + std::chrono::milliseconds{milliseconds});
}

}  // namespace tav
