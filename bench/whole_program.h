// What the benchmarks that run whole programs share: starting one quietly in a folder, timing it
// to its end, and the median of the figures.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Starts the command (looked up in PATH) in the folder and returns its pid. Quiet: Qt's notes about
// the session would mix with the figures.
inline pid_t startIn(const std::filesystem::path& folder, const std::vector<std::string>& command) {
    std::vector<char*> arguments;
    for (const std::string& argument : command) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        if (chdir(folder.c_str()) != 0) _exit(127);
        execvp(arguments[0], arguments.data());
        _exit(127);
    }
    return child;
}

// Milliseconds from the start of the command to its end; a failure ends the benchmark.
inline double msToExit(const std::filesystem::path& folder, const std::vector<std::string>& command) {
    const auto start = Clock::now();
    int status = 0;
    waitpid(startIn(folder, command), &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error{command[0] + " failed"};
    return msSince(start);
}

// Copies the program into the folder as tavrolin, with its modules beside it.
inline void copyProgram(const std::filesystem::path& program, const std::filesystem::path& folder) {
    std::filesystem::copy_file(program, folder / "tavrolin");
    for (const char* module : {"libtavrolin-qt.so", "libtavrolin-glib.so"})
        std::filesystem::copy_file(program.parent_path() / module, folder / module);
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace bench
