// The window's half of the Linux program, built as its Qt module: the Qt window on the POSIX
// desktop services and Form1.
#include <cstdio>
#include <string>

#include "app/window_module.h"
#include "platform/posix/posix_desktop.h"
#include "platform/posix/session/bounded_wait.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/window_system.h"
#include "ui/form1.h"
#include "ui/main_window_design.h"

extern "C" __attribute__((visibility("default"))) int tavrolinRunWindow(char* programName, tav::PosixDesktop& desktop) {
    if (const auto reason = tav::qt::reasonNoWindowCanOpen()) {
        std::fprintf(stderr, "Cannot open the window: %s\n", reason->c_str());
        return 1;
    }
    tav::qt::exitOnToolkitFailure();
    // The toolkit gets none of the program's arguments, so none of its own options is applied.
    int toolkitArgc = 1;
    char* toolkitArgv[] = {programName, nullptr};
    tav::qt::QtApplication application{toolkitArgc, toolkitArgv};
    tav::qt::QtWindow window{tav::mainWindowDesign()};
    tav::Form1 form{window, desktop};
    window.setEvents(form);
    // The key routes' waits (a compositor, the portal's consent) keep the window alive and end at its close.
    const tav::WindowEventPump pump{[&window] {
        window.pumpEvents();
        return window.isClosed();
    }};
    window.loadAndShow();
    window.runUntilClosed();
    return 0;
}
