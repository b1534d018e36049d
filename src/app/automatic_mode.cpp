/*
 * Runs Form1 on a window that is never shown. Events and the log echo are attached before load(),
 * since the result is read as soon as load() returns.
 */
#include "app/automatic_mode.h"

#include "ui/form1.h"
#include "ui/main_window_design.h"

namespace tav {

int runAutomaticMode(Desktop& desktop, TerminationRequests& termination,
                     const std::function<void(const std::string&)>& logLine) {
    WindowlessWindow window{mainWindowDesign(), termination, [&desktop](const std::string& text) {
                                desktop.program().writeStandardError(text);
                            }};
    Form1 form{window, desktop};
    window.setEvents(form);
    form.echoLogTo(logLine);
    window.load();
    return form.automaticModeSucceeded() ? 0 : 1;
}

}  // namespace tav
