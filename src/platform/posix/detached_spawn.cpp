#include "platform/posix/detached_spawn.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string_view>
#include <vector>

#include "platform/posix/file_descriptor.h"

namespace tav {

namespace {

// Everything from here to execve runs between fork and exec: async-signal-safe calls only.
[[noreturn]] void failChild(int reportFd) {
    const int error = errno;
    [[maybe_unused]] const auto written = ::write(reportFd, &error, sizeof error);
    ::_exit(127);
}

void closeDescriptorsExcept(int keep) {
    // The report pipe is closed by exec itself (close-on-exec).
    if (keep > 3) ::close_range(3, static_cast<unsigned>(keep) - 1, 0);
    ::close_range(static_cast<unsigned>(keep) + 1, ~0U, 0);
}

void restoreDefaultSignals() {
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard{};
    standard.sa_handler = SIG_DFL;
    // Ignored signals survive exec; the program's own choices are not the child's.
    for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &standard, nullptr);
}

[[noreturn]] void execChild(const char* path, const char* folder, char* const* environment, int reportFd) {
    // Keep the report pipe clear of standard input, which may have been closed in the parent.
    reportFd = ::fcntl(reportFd, F_DUPFD_CLOEXEC, 3);
    if (reportFd < 0) ::_exit(127);
    restoreDefaultSignals();
    const int nullInput = ::open("/dev/null", O_RDONLY);
    if (nullInput < 0 || ::dup2(nullInput, STDIN_FILENO) < 0) failChild(reportFd);
    closeDescriptorsExcept(reportFd);
    if (folder && ::chdir(folder) != 0) failChild(reportFd);
    char* const argv[] = {const_cast<char*>(path), nullptr};
    ::execve(path, argv, environment);
    failChild(reportFd);
}

[[noreturn]] void runIntermediate(const char* path, const char* folder, char* const* environment, int reportFd) {
    ::setsid();
    const pid_t child = ::fork();
    if (child == 0) execChild(path, folder, environment, reportFd);
    if (child < 0) failChild(reportFd);
    ::_exit(0);
}

void reap(pid_t process) {
    while (::waitpid(process, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Blocks until the child has exec'd (the pipe closes empty) or reported why it could not.
int readChildError(int reportFd) {
    int error = 0;
    ssize_t got;
    while ((got = ::read(reportFd, &error, sizeof error)) < 0 && errno == EINTR) {
    }
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

// Our environment with the extra entries in place of those of their names, made before the fork.
std::vector<char*> childEnvironment(std::span<const std::string> extra) {
    std::vector<char*> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view own{*entry};
        const bool replaced = std::any_of(extra.begin(), extra.end(), [&](const std::string& added) {
            const std::size_t equals = added.find('=');
            return equals != std::string::npos && own.substr(0, equals + 1) == std::string_view{added}.substr(0, equals + 1);
        });
        if (!replaced) entries.push_back(*entry);
    }
    for (const std::string& added : extra) entries.push_back(const_cast<char*>(added.c_str()));
    entries.push_back(nullptr);
    return entries;
}

}  // namespace

int spawnDetached(const std::string& path, const std::string& workingFolder, std::span<const std::string> extraEnvironment) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return errno;
    FileDescriptor reportRead{ends[0]};
    FileDescriptor reportWrite{ends[1]};
    const char* folder = workingFolder.empty() ? nullptr : workingFolder.c_str();
    const std::vector<char*> environment = childEnvironment(extraEnvironment);

    const pid_t intermediate = ::fork();
    if (intermediate < 0) return errno;
    if (intermediate == 0) runIntermediate(path.c_str(), folder, environment.data(), reportWrite.get());

    reportWrite.reset();
    const int error = readChildError(reportRead.get());
    reap(intermediate);
    return error;
}

}  // namespace tav
