#pragma once

#include <string>

#include "fake_desktop.h"
#include "fake_window.h"
#include "ui/form1.h"
#include "ui/main_window_design.h"

namespace tav::test {

inline const std::string kListFile = "/opt/tavrolin/autostart.cfg";
inline const std::string kBackup = "/opt/tavrolin/autostart.bak";
inline const std::string kSettingsFile = "/opt/tavrolin/Tavrolin.cfg";

// What "Add" and "Test" read: the application, the delay and the commands.
inline void typeInputs(FakeWindow& window, const std::string& app, const std::string& delay, const std::string& commands) {
    window.text(tav::control::txtApp).value = app;
    window.text(tav::control::txtDelay).value = delay;
    window.text(tav::control::txtCommands).value = commands;
}

// The window, its desktop and the form on a clock of their own.
struct FormOnItsOwnClock {
    FormOnItsOwnClock() { window.events = &form; }

    FakeListBox& launchList() { return window.list(tav::control::List1); }

    VirtualClock clock;
    FakeWindow window{clock};
    FakeDesktop desktop{clock};
    Form1 form{window, desktop};
};

}  // namespace tav::test
