#include "launch/run_notification.h"

namespace tav {

namespace {

std::string entriesText(int count) { return std::to_string(count) + (count == 1 ? " entry" : " entries"); }

std::string whereTheLogIs(const std::string& logCommand) {
    if (logCommand.empty()) return "To see the whole log, run tavrolin -auto in a terminal.";
    return "The whole log: " + logCommand;
}

}  // namespace

std::optional<RunNotification> notificationForRun(const LaunchTally& tally, const std::string& logCommand) {
    const std::string of = " of " + entriesText(tally.entries());
    if (tally.refused() > 0)
        return RunNotification{"Tavrolin: " + std::to_string(tally.refused()) + of + " did not start",
                               tally.firstRefused() + "\n" + whereTheLogIs(logCommand)};
    if (tally.commandsMissed() > 0)
        return RunNotification{"Tavrolin: commands of " + std::to_string(tally.commandsMissed()) + of + " were not typed",
                               tally.firstMissed() + "\n" + whereTheLogIs(logCommand)};
    return std::nullopt;
}

RunNotification notificationForUnreadList(const std::string& reason, const std::string& logCommand) {
    return {"Tavrolin: the launch list was not read", reason + "\n" + whereTheLogIs(logCommand)};
}

}  // namespace tav
