// Tavrolin on Windows: the command line, then the Win32 window and desktop services wired to Form1.
#include <windows.h>

#include <exception>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "platform/win32/balloon_process.h"
#include "platform/win32/console.h"
#include "platform/win32/system_error.h"
#include "platform/win32/message_box.h"
#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_window.h"
#include "ui/form1.h"
#include "ui/main_window_design.h"

namespace {

const char* appTitle() { return tav::mainWindowDesign().appTitle.data(); }

// Output that was lost is a failure, as for any program whose output is read by another.
int writeError(DWORD error) {
    tav::win32::writeMessageToStandardHandle(STD_ERROR_HANDLE, "write error: " + tav::win32::systemReason(error) + "\n");
    return 1;
}

// The automatic mode keeps its hidden window: that is where the session's end (WM_ENDSESSION)
// arrives, so that the close still runs at log-off. Its log lines go to standard output where
// that leads somewhere; one that could not be written there makes the run fail at its end.
int runWindow(tav::win32::Win32Desktop& desktop, tav::ProgramMode mode, HINSTANCE instance, int showCommand) {
    tav::win32::Win32Window window{tav::mainWindowDesign(), instance};
    tav::Form1 form{window, desktop};
    const bool automatic = mode == tav::ProgramMode::Automatic;
    std::optional<DWORD> lostLine;
    if (automatic)
        form.echoLogTo([&lostLine](const std::string& line) {
            // Not line + "\n": a line of a long entry would be copied once more.
            using tav::win32::Delivery;
            if ((tav::win32::writeToStandardHandle(STD_OUTPUT_HANDLE, line) == Delivery::Failed ||
                 tav::win32::writeToStandardHandle(STD_OUTPUT_HANDLE, "\n") == Delivery::Failed) &&
                !lostLine)
                lostLine = GetLastError();
        });
    window.setEvents(form);
    window.loadAndShow(showCommand);
    window.runUntilClosed();
    if (lostLine) return writeError(*lostLine);
    return automatic && !form.automaticModeSucceeded() ? 1 : 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    try {
        tav::win32::Win32Desktop desktop;
        if (const auto shown = tav::win32::runAsBalloonProcess(desktop.commandLine())) return *shown;
        const tav::ProgramMode mode = tav::programModeOf(desktop.commandLine(), desktop.locale());
        if (const auto answer = tav::answerTo(mode, desktop)) {
            if (!tav::win32::tellWhoStartedUs(answer->output, answer->errors, appTitle())) return writeError(GetLastError());
            return answer->exitStatus;
        }
        return runWindow(desktop, mode, instance, showCommand);
    } catch (const std::exception& failure) {
        tav::win32::showMessageBox(nullptr, failure.what(), appTitle(), MB_OK);
        return 1;
    }
}
