// Tavrolin on Linux: the Qt window and the POSIX desktop services, wired to Form1.
#include "platform/posix/posix_desktop.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_window.h"
#include "ui/form1.h"
#include "ui/main_window_design.h"

int main(int argc, char** argv) {
    tav::qt::QtApplication application{argc, argv};
    tav::PosixDesktop desktop{argc, argv};
    tav::qt::QtWindow window{tav::mainWindowDesign()};
    tav::Form1 form{window, desktop};
    window.setEvents(form);
    window.loadAndShow();
    window.runUntilClosed();
    return 0;
}
