#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "fake_desktop.h"
#include "fake_window.h"
#include "launch/entry_launcher.h"

namespace tav::test {

// A launcher on the test doubles, with the virtual time counted from its creation.
struct LauncherOnDoubles {
    int msAt(VirtualClock::time_point moment) const {
        return static_cast<int>((moment - start) / std::chrono::milliseconds{1});
    }
    int elapsed() const { return msAt(clock.now); }
    // When each batch of keys was sent.
    std::vector<int> keyTimes() const {
        std::vector<int> times;
        for (const KeysSent& keys : desktop.keys) times.push_back(msAt(keys.at));
        return times;
    }
    const std::vector<std::string>& log() { return logList.items; }
    void at(int ms, std::function<void()> action) { window.schedule(std::chrono::milliseconds{ms}, std::move(action)); }

    VirtualClock clock;
    FakeWindow window{clock};
    FakeDesktop desktop{clock};
    FakeCheckBox noCommands;
    FakeListBox logList;
    EntryLauncher launcher{window, desktop, noCommands, logList};
    const VirtualClock::time_point start = clock.now;
};

}  // namespace tav::test
