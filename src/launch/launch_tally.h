#pragma once

#include <string>

namespace tav {

// What went wrong in the launches of a run, counted by entry, for the report at its end: entries
// whose launch the shell refused, entries launched whose commands were not all typed, and the
// log line of the first of each.
class LaunchTally {
public:
    // Each entry handed to the launcher starts a new count.
    void entryReached();
    void launchRefused(const std::string& logLine);
    // A command of the current entry, or all of them, not typed; the entry counts once.
    void commandsMissed(const std::string& logLine);
    // A run ended before its keys (the window closed): not done, though no entry failed.
    void interrupted() { interrupted_ = true; }

    bool allDone() const { return refused_ == 0 && commandsMissed_ == 0 && !interrupted_; }
    int entries() const { return entries_; }
    int refused() const { return refused_; }
    int commandsMissed() const { return commandsMissed_; }
    const std::string& firstRefused() const { return firstRefused_; }
    const std::string& firstMissed() const { return firstMissed_; }

private:
    // Counts the current entry once, by its first failure, and keeps the first line of that kind.
    void failed(int& count, std::string& first, const std::string& logLine);

    int entries_ = 0;
    int refused_ = 0;
    int commandsMissed_ = 0;
    bool interrupted_ = false;
    bool currentFailed_ = false;
    std::string firstRefused_;
    std::string firstMissed_;
};

}  // namespace tav
