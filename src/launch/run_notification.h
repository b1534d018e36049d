#pragma once

#include <optional>
#include <string>

#include "launch/launch_tally.h"

namespace tav {

// What the user is told after an automatic run that failed, with nobody watching its log.
struct RunNotification {
    std::string title;
    std::string body;
};

// "Tavrolin: 2 of 7 entries did not start" (or, when every entry started, that commands were not
// typed), the first failure's log line, and where the whole log is: the command that shows it
// (logCommand), or else how to see it. None when nothing failed.
std::optional<RunNotification> notificationForRun(const LaunchTally& tally, const std::string& logCommand);

// The same for a run of the window that closed it (Exit After Launch), its log gone with it.
std::optional<RunNotification> notificationForWindowRun(const LaunchTally& tally);

// The list could not be read, so nothing was launched: the reason, and where the log is.
RunNotification notificationForUnreadList(const std::string& reason, const std::string& logCommand);

}  // namespace tav
