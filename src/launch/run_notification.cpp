/*
 * Turns a finished run's tally, or the reason a list was not read, into a notification's title and
 * body. Both kinds of run share failureNotification() and differ only in the closing line that
 * says where to look.
 */
#include "launch/run_notification.h"

namespace tav {

namespace {

std::string entriesText(int count) { return std::to_string(count) + (count == 1 ? " entry" : " entries"); }

std::string whereTheLogIs(const std::string& logCommand) {
    if (logCommand.empty()) return "To see the whole log, run tavrolin -auto in a terminal.";
    return "The whole log: " + logCommand;
}

// The title and the first failure's line, then `where` says how to see the rest.
std::optional<RunNotification> failureNotification(const LaunchTally& tally, const std::string& where) {
    const std::string of = " of " + entriesText(tally.entries());
    // Refusals take precedence: with 1 entry refused and 3 missing commands out of 7, the title
    // tells of "1 of 7 entries" and the 3 go unmentioned.
    if (tally.refused() > 0)
        return RunNotification{"Tavrolin: " + std::to_string(tally.refused()) + of + " did not start",
                               tally.firstRefused() + "\n" + where};
    if (tally.commandsMissed() > 0)
        return RunNotification{"Tavrolin: commands of " + std::to_string(tally.commandsMissed()) + of + " were not typed",
                               tally.firstMissed() + "\n" + where};
    // An interrupted run without a failed entry ends here too, though allDone() is false for it.
    return std::nullopt;
}

}  // namespace

std::optional<RunNotification> notificationForRun(const LaunchTally& tally, const std::string& logCommand) {
    return failureNotification(tally, whereTheLogIs(logCommand));
}

std::optional<RunNotification> notificationForWindowRun(const LaunchTally& tally) {
    return failureNotification(tally, "To keep the log window open after a run, uncheck \"Exit After Launch\".");
}

RunNotification notificationForUnreadList(const std::string& reason, const std::string& logCommand) {
    return {"Tavrolin: the launch list was not read", reason + "\n" + whereTheLogIs(logCommand)};
}

}  // namespace tav
