/*
 * Counts a run's failures by entry: the first one reported sets currentFailed_, and later ones are
 * dropped until entryReached() clears it.
 */
#include "launch/launch_tally.h"

namespace tav {

void LaunchTally::entryReached() {
    ++entries_;
    currentFailed_ = false;
}

void LaunchTally::launchRefused(const std::string& logLine) { failed(refused_, firstRefused_, logLine); }

void LaunchTally::commandsMissed(const std::string& logLine) { failed(commandsMissed_, firstMissed_, logLine); }

void LaunchTally::failed(int& count, std::string& first, const std::string& logLine) {
    if (currentFailed_) return;
    currentFailed_ = true;
    ++count;
    // An empty log line would leave this place to the next failure.
    if (first.empty()) first = logLine;
}

}  // namespace tav
