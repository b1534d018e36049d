// Tavrolin on Linux: the command line, then the automatic mode without any window, or the Qt
// window from its module, each on the POSIX desktop services and Form1.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "app/automatic_mode.h"
#include "app/command_line.h"
#include "app/module_folders.h"
#include "app/window_module.h"
#include "platform/posix/files/standard_descriptors.h"
#include "platform/posix/posix_desktop.h"
#include "platform/posix/program_module.h"
#include "platform/posix/session/termination_pipe.h"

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

// False when the text could not all be written (a full disk, a closed descriptor); errno says why.
bool print(std::FILE* stream, std::string_view text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    return std::fflush(stream) == 0 && written;
}

// Not line + "\n": a line of a long entry would be copied once more. One flush for both, so a line
// that fits the buffer is one write.
bool printLine(std::FILE* stream, std::string_view line) {
    const bool written = std::fwrite(line.data(), 1, line.size(), stream) == line.size() && std::fputc('\n', stream) != EOF;
    return std::fflush(stream) == 0 && written;
}

// Output that was lost is a failure, as for any program whose output is read by another.
int writeError(int error) {
    print(stderr, std::string{"write error: "} + std::strerror(error) + "\n");
    return 1;
}

int printAnswer(const tav::Answer& answer) {
    if (!print(stdout, answer.output)) return writeError(errno);
    print(stderr, answer.errors);
    return answer.exitStatus;
}

// The run goes to its end whatever happens to its output; a line that could not be written makes it fail.
int runAutomaticModeReportingLostLines(tav::PosixDesktop& desktop) {
    keepRunningWithoutReader();
    tav::TerminationPipe termination;
    std::optional<int> lostLine;  // the first one's errno
    const int status = tav::runAutomaticMode(desktop, termination, [&lostLine](const std::string& line) {
        if (!printLine(stdout, line) && !lostLine) lostLine = errno;
    });
    return lostLine ? writeError(*lostLine) : status;
}

int runWindow(char* programName, tav::PosixDesktop& desktop) {
    const auto module = tav::ProgramModule::load(tav::programModuleFolders(), tav::kWindowModuleFile);
    const auto entry = module ? module->entry(tav::kRunWindowEntry) : tav::Result<void*>::failure(module.reason());
    if (!entry) {
        print(stderr, "Cannot open the window: " + entry.reason() + "\n");
        return 1;
    }
    return reinterpret_cast<tav::RunWindow>(*entry)(programName, desktop);
}

int run(int argc, char** argv) {
    tav::PosixDesktop desktop{argc, argv};
    const tav::ProgramMode mode = tav::programModeOf(desktop.commandLine(), desktop.locale());
    if (const auto answer = tav::answerTo(mode, desktop)) return printAnswer(*answer);
    if (mode == tav::ProgramMode::Automatic) return runAutomaticModeReportingLostLines(desktop);
    return runWindow(argc > 0 && argv[0] ? argv[0] : fallbackName, desktop);
}

}  // namespace

int main(int argc, char** argv) {
    tav::openClosedStandardDescriptors();
    // What cannot be had (no descriptor left for the signal pipe, no memory) ends the program with
    // its reason, never with an abort.
    try {
        return run(argc, argv);
    } catch (const std::exception& failure) {
        print(stderr, std::string{failure.what()} + "\n");
        return 1;
    }
}
