#pragma once

#include <string>

#include "platform/status.h"

namespace tav {

// The desktop's own notifications, for a run that nobody watches.
class UserNotification {
public:
    virtual ~UserNotification() = default;

    // Shows the user a notification of the desktop's own, waiting for it a second at most; a
    // failure says why none could be shown (no notification service, no tray).
    virtual Status notifyUser(const std::string& title, const std::string& body) = 0;
    // The command that shows this run's log, where a service manager keeps it; empty where none does.
    virtual std::string logCommand() const = 0;
};

}  // namespace tav
