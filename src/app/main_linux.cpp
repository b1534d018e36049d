// Tavrolin on Linux: the command line, then the automatic mode without any window, or the Qt
// window, each on the POSIX desktop services and Form1.
#include <csignal>
#include <cstdio>

#include "app/automatic_mode.h"
#include "app/command_line.h"
#include "platform/posix/bounded_wait.h"
#include "platform/posix/posix_desktop.h"
#include "platform/posix/termination_pipe.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/window_system.h"
#include "ui/form1.h"
#include "ui/main_window_design.h"

namespace {

char fallbackName[] = "tavrolin";

// A reader of the log that goes away (head, a closed terminal) must not end the run: the write
// fails instead. A handler, unlike an ignored signal, does not pass on to what the run starts.
extern "C" void onBrokenPipe(int) {}

void keepRunningWithoutReader() {
    struct sigaction action{};
    action.sa_handler = onBrokenPipe;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

void print(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

int runWindow(char* programName, tav::PosixDesktop& desktop) {
    if (const auto reason = tav::qt::reasonNoWindowCanOpen()) {
        print(stderr, "Cannot open the window: " + *reason + "\n");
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

}  // namespace

int main(int argc, char** argv) {
    tav::PosixDesktop desktop{argc, argv};
    const tav::ProgramMode mode = tav::programModeOf(desktop.commandLine(), desktop.locale());
    if (const auto answer = tav::answerTo(mode, desktop)) {
        print(stdout, answer->output);
        print(stderr, answer->errors);
        return answer->exitStatus;
    }
    if (mode == tav::ProgramMode::Automatic) {
        keepRunningWithoutReader();
        tav::TerminationPipe termination;
        return tav::runAutomaticMode(desktop, termination, [](const std::string& line) { print(stdout, line + "\n"); });
    }
    return runWindow(argc > 0 && argv[0] ? argv[0] : fallbackName, desktop);
}
