#include "launch/launch_tally.h"

namespace tav {

void LaunchTally::entryReached() {
    ++entries_;
    currentFailed_ = false;
}

void LaunchTally::launchRefused(const std::string& logLine) {
    if (!currentFailed_) ++refused_;
    failed(logLine);
}

void LaunchTally::commandsMissed(const std::string& logLine) {
    if (!currentFailed_) ++commandsMissed_;
    failed(logLine);
}

void LaunchTally::failed(const std::string& logLine) {
    currentFailed_ = true;
    if (firstFailure_.empty()) firstFailure_ = logLine;
}

}  // namespace tav
