// What launching costs beyond the waits it is asked for, measured through the real Qt window, the real
// entry launcher and the Linux desktop services, each against a reference in the same run: the gap
// between two entries of a run beyond its 1000 ms (against runners in Python and in C that pause
// 1000 ms after each start), one keystroke command with its 100 ms pause (against the pause alone),
// and the CPU time and overshoot of a 5 s Pause (against an idle Qt event loop).
// Run it through bench/on_desktop.sh, which provides the X server and the window manager.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "launch/entry_launcher.h"
#include "launch/launch_runs.h"
#include "platform/posix/launching/detached_spawn.h"
#include "platform/posix/launching/launch_activation.h"
#include "platform/posix/posix_desktop.h"
#include "platform/posix/launching/shell_open.h"
#include "platform/windowless/windowless_window.h"
#include "platform/qt/qt_window.h"
#include "ui/main_window_design.h"
#include "qt_benchmark_main.h"
#include "whole_program.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::median;
using bench::msSince;
using bench::msToExit;

// A folder of its own under /tmp, removed at the end.
class TemporaryFolder {
public:
    TemporaryFolder() {
        char pattern[] = "/tmp/tavrolin-bench-launch.XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error{"cannot create a folder in /tmp"};
        path_ = pattern;
    }
    ~TemporaryFolder() { fs::remove_all(path_); }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The program's pieces as main() wires them, with the window left unshown so that keys go nowhere.
struct Launching {
    tav::PosixDesktop desktop{0, nullptr};
    tav::qt::QtWindow window{tav::mainWindowDesign()};
    tav::EntryLauncher launcher{window, desktop, window.checkBox(tav::control::Check1), window.listBox(tav::control::List2)};
    tav::LaunchRuns runs{window, launcher, window.listBox(tav::control::List1), window.checkBox(tav::control::Check2)};
};

// A program whose first act is to append its start time (µs of the wall clock) to the stamp file;
// bash reads the clock without starting another process.
fs::path writeStampProgram(const fs::path& folder) {
    const fs::path program = folder / "stamp";
    std::ofstream{program} << "#!/bin/bash\necho \"${EPOCHREALTIME/[.,]/}\" >>\"" << (folder / "stamps").string() << "\"\n";
    fs::permissions(program, fs::perms::owner_all);
    return program;
}

std::vector<long long> readStamps(const fs::path& file, std::size_t expected) {
    std::vector<long long> stamps;
    for (int tries = 0; tries < 3000 && stamps.size() < expected; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds{10});
        stamps.clear();
        std::ifstream in{file};
        for (long long stamp; in >> stamp;) stamps.push_back(stamp);
    }
    if (stamps.size() != expected) throw std::runtime_error{"the stamp programs did not all start"};
    return stamps;
}

double cpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The list file of a runner: the stamp program this many times, one a line.
fs::path writeList(const fs::path& folder, const std::string& name, const fs::path& program, int entries) {
    std::ofstream list{folder / name, std::ios::binary};
    for (int i = 0; i < entries; ++i) list << program.string() << "\r\n";
    return folder / name;
}

// What each start costs beyond the 1000 ms after the one before, from the stamps of a run.
std::vector<double> gapsBeyond1000ms(const fs::path& stamps, int entries) {
    const std::vector<long long> times = readStamps(stamps, static_cast<std::size_t>(entries));
    std::vector<double> beyond;
    for (std::size_t i = 1; i < times.size(); ++i) beyond.push_back((times[i] - times[i - 1]) / 1e3 - 1000.0);
    fs::remove(stamps);
    return beyond;
}

// The marginal cost of one start for a runner: its run over a list of many less its run over none.
double perLaunchMs(const fs::path& folder, const std::vector<std::string>& runner, int entries) {
    const double full = msToExit(folder, [&] { auto c = runner; c.push_back("full.list"); return c; }());
    readStamps(folder / "stamps", static_cast<std::size_t>(entries));
    fs::remove(folder / "stamps");
    const double none = msToExit(folder, [&] { auto c = runner; c.push_back("empty.list"); return c; }());
    return (full - none) / entries;
}

// The cost of an entry beyond the 1000 ms gap, in "Launch All" (the window's run, in this process) and
// in -auto (the whole program), against two references that pause 1000 ms after each start as a run
// does: an autostart runner in Python (subprocess.Popen in a new session, time.sleep) and a C loop
// of posix_spawn and clock_nanosleep. All are measured by the same stamps, so the wake-up after a
// pause and the caches it left cold are in every figure.
void BM_PerEntryAgainstReferences(benchmark::State& state) {
    const char* program = std::getenv("TAVROLIN");
    if (!program) {
        state.SkipWithError("TAVROLIN names no program; run bench/on_desktop.sh bench_launching");
        return;
    }
    constexpr int kRunEntries = 11;
    const TemporaryFolder folder;
    const fs::path stamp = writeStampProgram(folder.path());
    bench::copyProgram(program, folder.path());
    writeList(folder.path(), "autostart.cfg", stamp, kRunEntries);
    const std::vector<std::string> python{"python3", TAVROLIN_BENCH_REFERENCES "/popen_each.py", "autostart.cfg", "1000"};
    const std::vector<std::string> spawnLoop{TAVROLIN_BENCH_BINARIES "/reference_spawn_each", "autostart.cfg", "1000"};

    Launching launching;
    launching.window.checkBox(tav::control::Check2).setValue(0);
    for (int i = 0; i < kRunEntries; ++i) launching.window.listBox(tav::control::List1).append(stamp.string());

    std::vector<double> launchAll, automatic, popenPaused, posixSpawnPaused;
    const auto addGaps = [&folder](std::vector<double>& to) {
        for (double gap : gapsBeyond1000ms(folder.path() / "stamps", kRunEntries)) to.push_back(gap);
    };
    try {
        for (auto _ : state) {
            launching.runs.LaunchAll();
            addGaps(launchAll);
            msToExit(folder.path(), {"./tavrolin", "-auto"});
            addGaps(automatic);
            msToExit(folder.path(), python);
            addGaps(popenPaused);
            msToExit(folder.path(), spawnLoop);
            addGaps(posixSpawnPaused);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    state.counters["launch_all_ms"] = median(launchAll);
    state.counters["auto_ms"] = median(automatic);
    state.counters["python_paused_ms"] = median(popenPaused);
    state.counters["c_paused_ms"] = median(posixSpawnPaused);
    state.counters["auto_to_python_paused"] = median(automatic) / median(popenPaused);
    state.counters["auto_to_c_paused"] = median(automatic) / median(posixSpawnPaused);
    state.counters["launch_all_to_python_paused"] = median(launchAll) / median(popenPaused);
}
BENCHMARK(BM_PerEntryAgainstReferences)->Iterations(3)->Unit(benchmark::kMillisecond);

// Under Wine (bench/bench_wine.sh): the cost of an entry of tavrolin.exe -auto beyond the 1000 ms
// gap, against the bare cost of one ShellExecuteA in a loop, both starting a small Windows program.
void BM_WinePerEntryAgainstShellExecute(benchmark::State& state) {
    const char* windowsBuild = std::getenv("TAVROLIN_WINDOWS_BUILD");
    if (!windowsBuild) {
        state.SkipWithError("TAVROLIN_WINDOWS_BUILD names no Windows build; run bench/bench_wine.sh");
        return;
    }
    constexpr int kRunEntries = 11;
    constexpr int kReferenceEntries = 20;
    const TemporaryFolder folder;
    const fs::path build{windowsBuild};
    fs::copy_file(build / "tavrolin.exe", folder.path() / "tavrolin.exe");
    fs::copy_file(build / "bench/stamp_time.exe", folder.path() / "stamp_time.exe");
    // Wine's drive Z: is the root of the Linux file system.
    std::string stamp = "Z:" + (folder.path() / "stamp_time.exe").string();
    std::replace(stamp.begin(), stamp.end(), '/', '\\');
    writeList(folder.path(), "autostart.cfg", stamp, kRunEntries);
    writeList(folder.path(), "full.list", stamp, kReferenceEntries);
    writeList(folder.path(), "empty.list", stamp, 0);
    const std::vector<std::string> loop{"wine", (build / "bench/reference_shell_execute_each.exe").string()};

    std::vector<double> automatic, shellExecute;
    try {
        for (auto _ : state) {
            msToExit(folder.path(), {"wine", "tavrolin.exe", "-auto"});
            for (double gap : gapsBeyond1000ms(folder.path() / "stamps", kRunEntries)) automatic.push_back(gap);
            shellExecute.push_back(perLaunchMs(folder.path(), loop, kReferenceEntries));
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    state.counters["auto_ms"] = median(automatic);
    state.counters["shell_execute_ms"] = median(shellExecute);
    state.counters["ratio"] = median(automatic) / median(shellExecute);
}
BENCHMARK(BM_WinePerEntryAgainstShellExecute)->Iterations(3)->Unit(benchmark::kMillisecond);

// The shell open of a program alone: the direct start, detached, of a tiny ELF binary.
void BM_ShellOpenProgram(benchmark::State& state) {
    for (auto _ : state) {
        if (tav::openWithShell("/bin/true", "/tmp") != tav::kShellOpenAccepted) state.SkipWithError("the open failed");
    }
}
BENCHMARK(BM_ShellOpenProgram)->Unit(benchmark::kMicrosecond);

// Each step of the launch path on its own, the program started being /bin/true in /tmp as above.
// Against the bare posix_spawn of the same program (a session of its own, /dev/null input), reaped
// outside the timing.

// The activation id that goes into the launch's environment.
void BM_StepActivationId(benchmark::State& state) {
    tav::LaunchActivation activation;
    for (auto _ : state) benchmark::DoNotOptimize(activation.environmentForLaunch());
}
BENCHMARK(BM_StepActivationId)->Unit(benchmark::kMicrosecond);

// The file checks that choose how the path is opened.
void BM_StepFileChecks(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(tav::shellTargetOf("/bin/true", "/tmp"));
}
BENCHMARK(BM_StepFileChecks)->Unit(benchmark::kMicrosecond);

// The spawn until the child has executed, the reaper's adoption included.
void BM_StepSpawnUntilExecuted(benchmark::State& state) {
    for (auto _ : state) {
        if (tav::spawnDetached("/bin/true", "/tmp") != 0) state.SkipWithError("the spawn failed");
    }
}
BENCHMARK(BM_StepSpawnUntilExecuted)->Unit(benchmark::kMicrosecond);

void BM_StepBarePosixSpawn(benchmark::State& state) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    char program[] = "/bin/true";
    char* const arguments[] = {program, nullptr};
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawn(&child, program, &actions, &attributes, arguments, environ) != 0) {
            state.SkipWithError("the spawn failed");
            break;
        }
        state.PauseTiming();
        waitpid(child, nullptr, 0);
        state.ResumeTiming();
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
}
BENCHMARK(BM_StepBarePosixSpawn)->Unit(benchmark::kMicrosecond);

// Never asked to end.
class NoTermination : public tav::TerminationRequests {
public:
    bool waitFor(std::chrono::microseconds) override { return false; }
};

// The whole launch of an entry without commands, as -auto makes it: the steps above and the log line,
// appended to the window-less log and echoed to standard output (here /dev/null).
void BM_LaunchEntryAsAuto(benchmark::State& state) {
    std::FILE* output = std::fopen("/dev/null", "w");
    tav::PosixDesktop desktop{0, nullptr};
    NoTermination termination;
    tav::WindowlessWindow window{tav::mainWindowDesign(), termination, [](const std::string&) {}};
    tav::EntryLauncher launcher{window, desktop, window.checkBox("Check1"), window.listBox("List2")};
    launcher.echoLogTo([output](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), output);
        std::fputc('\n', output);
        std::fflush(output);
    });
    for (auto _ : state) {
        launcher.LaunchEntry("/bin/true");
        if (!launcher.allDone()) state.SkipWithError("the launch failed");
        state.PauseTiming();
        window.listBox("List2").clear();
        state.ResumeTiming();
    }
    std::fclose(output);
}
BENCHMARK(BM_LaunchEntryAsAuto)->Unit(benchmark::kMicrosecond);

// One keystroke command and its 100 ms pause, against the pause alone, by turns.
void BM_KeystrokeCommandAgainstItsPause(benchmark::State& state) {
    Launching launching;
    const std::string command = state.range(0) == 0 ? "ENTER" : "\"hello, world\"";
    std::vector<double> withCommand, pauseAlone;
    for (auto _ : state) {
        auto start = Clock::now();
        launching.launcher.SendCommand(command);
        launching.launcher.Pause(100);
        withCommand.push_back(msSince(start));
        start = Clock::now();
        launching.launcher.Pause(100);
        pauseAlone.push_back(msSince(start));
        state.SetIterationTime(withCommand.back() / 1e3);
    }
    state.SetLabel(command);
    state.counters["with_command_ms"] = median(withCommand);
    state.counters["pause_alone_ms"] = median(pauseAlone);
    state.counters["command_ms"] = median(withCommand) - median(pauseAlone);
    state.counters["ratio"] = median(withCommand) / median(pauseAlone);
}
BENCHMARK(BM_KeystrokeCommandAgainstItsPause)->Arg(0)->Arg(1)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 5 s Pause with nothing to do: the CPU it takes (all threads) and how late it returns, against a
// bare Qt event loop idle for the same 5 s.
void BM_Pause5sAgainstIdleQtLoop(benchmark::State& state) {
    Launching launching;
    double cpu = 0, bareCpu = 0, overshoot = 0;
    for (auto _ : state) {
        double cpuBefore = cpuMilliseconds();
        const auto start = Clock::now();
        launching.launcher.Pause(5000);
        const double elapsed = msSince(start);
        state.SetIterationTime(elapsed / 1e3);
        cpu = std::max(cpu, cpuMilliseconds() - cpuBefore);
        overshoot = std::max(overshoot, elapsed - 5000.0);

        cpuBefore = cpuMilliseconds();
        QEventLoop idle;
        QTimer::singleShot(5000, &idle, &QEventLoop::quit);
        idle.exec();
        bareCpu = std::max(bareCpu, cpuMilliseconds() - cpuBefore);
    }
    state.counters["cpu_percent_of_a_core"] = cpu / 5000.0 * 100.0;
    state.counters["idle_qt_cpu_percent"] = bareCpu / 5000.0 * 100.0;
    state.counters["overshoot_max_ms"] = overshoot;
}
BENCHMARK(BM_Pause5sAgainstIdleQtLoop)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::runBenchmarksInQtApplication(argc, argv); }
