// What launching costs beyond the waits it is asked for, measured through the real Qt window, the real
// entry launcher and the Linux desktop services: the gap between two entries of a run beyond its
// 1000 ms, one keystroke command beyond its 100 ms pause, and the CPU time and overshoot of a 5 s Pause.
// Run it through bench/on_desktop.sh, which provides the X server and the window manager.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
#include "platform/posix/posix_desktop.h"
#include "platform/posix/shell_open.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_window.h"
#include "ui/main_window_design.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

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
    tav::EntryLauncher launcher{window, desktop, window.checkBox("Check1"), window.listBox("List2")};
    tav::LaunchRuns runs{window, launcher, window.listBox("List1"), window.checkBox("Check2")};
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
    for (int tries = 0; tries < 500 && stamps.size() < expected; ++tries) {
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

// "Launch All" over entries that each stamp their start: what each entry costs beyond the 1000 ms
// after it is the shell open of the next one plus the late wake-up of the wait.
void BM_RunGapBeyond1000ms(benchmark::State& state) {
    const TemporaryFolder folder;
    const fs::path stamp = writeStampProgram(folder.path());
    Launching launching;
    launching.window.checkBox("Check2").setValue(0);
    auto& list = launching.window.listBox("List1");
    const int entries = static_cast<int>(state.range(0));
    for (int i = 0; i < entries; ++i) list.append(stamp.string());

    std::vector<double> beyond;
    for (auto _ : state) {
        fs::remove(folder.path() / "stamps");
        launching.runs.LaunchAll();
        const std::vector<long long> stamps = readStamps(folder.path() / "stamps", static_cast<std::size_t>(entries));
        for (std::size_t i = 1; i < stamps.size(); ++i) beyond.push_back((stamps[i] - stamps[i - 1]) / 1e3 - 1000.0);
    }
    state.counters["beyond_mean_ms"] = std::accumulate(beyond.begin(), beyond.end(), 0.0) / static_cast<double>(beyond.size());
    state.counters["beyond_max_ms"] = *std::max_element(beyond.begin(), beyond.end());
}
BENCHMARK(BM_RunGapBeyond1000ms)->Arg(11)->Iterations(3)->Unit(benchmark::kMillisecond);

// The shell open of a program alone: the direct start, detached, of a tiny ELF binary.
void BM_ShellOpenProgram(benchmark::State& state) {
    for (auto _ : state) {
        if (tav::openWithShell("/bin/true", "/tmp") != tav::kShellOpenAccepted) state.SkipWithError("the open failed");
    }
}
BENCHMARK(BM_ShellOpenProgram)->Unit(benchmark::kMicrosecond);

// One keystroke command and its 100 ms pause, timed together, less the 100 ms.
void BM_KeystrokeCommandBeyond100ms(benchmark::State& state) {
    Launching launching;
    const std::string command = state.range(0) == 0 ? "ENTER" : "\"hello, world\"";
    std::vector<double> beyond;
    for (auto _ : state) {
        const auto start = Clock::now();
        launching.launcher.SendCommand(command);
        launching.launcher.Pause(100);
        const double elapsed = Milliseconds{Clock::now() - start}.count();
        state.SetIterationTime(elapsed / 1e3);
        beyond.push_back(elapsed - 100.0);
    }
    state.SetLabel(command);
    state.counters["beyond_mean_ms"] = std::accumulate(beyond.begin(), beyond.end(), 0.0) / static_cast<double>(beyond.size());
    state.counters["beyond_max_ms"] = *std::max_element(beyond.begin(), beyond.end());
}
BENCHMARK(BM_KeystrokeCommandBeyond100ms)->Arg(0)->Arg(1)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 5 s Pause with nothing to do: the CPU it takes (all threads) and how late it returns.
void BM_Pause5s(benchmark::State& state) {
    Launching launching;
    double cpu = 0;
    double overshoot = 0;
    for (auto _ : state) {
        const double cpuBefore = cpuMilliseconds();
        const auto start = Clock::now();
        launching.launcher.Pause(5000);
        const double elapsed = Milliseconds{Clock::now() - start}.count();
        state.SetIterationTime(elapsed / 1e3);
        cpu = std::max(cpu, cpuMilliseconds() - cpuBefore);
        overshoot = std::max(overshoot, elapsed - 5000.0);
    }
    state.counters["cpu_percent_of_a_core"] = cpu / 5000.0 * 100.0;
    state.counters["overshoot_max_ms"] = overshoot;
}
BENCHMARK(BM_Pause5s)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    tav::qt::QtApplication application{argc, argv};
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
