// Start-up of the whole program, each against a reference run by turns with it: from launch to its
// window mapped with an empty list (against a plain Qt window with the same controls and captions)
// and with 32,767 entries (against the empty list); -auto from launch to exit with an empty list
// (against dex and a C program that reads the list); and the load and save of a long list through
// the real window's list and real files.
// Run it through bench/on_desktop.sh, which provides the X server, the window manager and TAVROLIN.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "launch/launch_list_file.h"
#include "platform/posix/files/posix_file_system.h"
#include "platform/posix/user_locale.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_list_box.h"
#include "whole_program.h"

// Last: Xlib's macros (Status, Bool, None) would break the headers above.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::median;
using bench::msSince;
using bench::msToExit;
using bench::startIn;

constexpr int kLongList = 32767;

// A program folder of its own under /tmp with a launch list of this many entries; removed at the end.
class ProgramFolder {
public:
    explicit ProgramFolder(int entries) {
        char pattern[] = "/tmp/tavrolin-bench.XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error{"cannot create a folder in /tmp"};
        path_ = pattern;
        std::ofstream list{path_ / "autostart.cfg", std::ios::binary};
        for (int i = 0; i < entries; ++i) list << "/usr/bin/program" << i << ",600|TAB,ENTER\r\n";
        if (entries == 0) list << "\r\n";
        if (const char* program = std::getenv("TAVROLIN")) bench::copyProgram(program, path_);
    }
    ~ProgramFolder() { fs::remove_all(path_); }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// Blocks until some window is mapped at the top level, which under a window manager is the frame it
// gives the program's window; false when the program ended first.
bool waitForMappedWindow(Display* display, pid_t program) {
    while (true) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify) return true;
        }
        int status = 0;
        if (waitpid(program, &status, WNOHANG) == program) return false;
        usleep(200);
    }
}

// Milliseconds from the start of the command to its window mapped; the program is then ended.
double msToWindowShown(Display* display, const fs::path& folder, const std::vector<std::string>& command) {
    XSync(display, True);
    const auto start = Clock::now();
    const pid_t program = startIn(folder, command);
    const bool shown = waitForMappedWindow(display, program);
    const double ms = msSince(start);
    kill(program, SIGTERM);
    waitpid(program, nullptr, 0);
    if (!shown) throw std::runtime_error{command[0] + " ended without showing its window"};
    return ms;
}

// Runs each of the named measures by turns, one round an iteration (the first timing the iteration),
// and reports each median as <name>_ms; the medians, or none when a measure failed.
template <class Measure>
std::vector<double> measureByTurns(benchmark::State& state, const std::vector<std::string>& names, Measure measure) {
    std::vector<std::vector<double>> ms(names.size());
    try {
        for (auto _ : state) {
            for (std::size_t i = 0; i < names.size(); ++i) ms[i].push_back(measure(i));
            state.SetIterationTime(ms[0].back() / 1e3);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return {};
    }
    std::vector<double> medians;
    for (std::size_t i = 0; i < names.size(); ++i) {
        medians.push_back(median(ms[i]));
        state.counters[names[i] + "_ms"] = medians.back();
    }
    return medians;
}

// Ours and the reference by turns, both medians and their ratio.
template <class Measure>
void measureAgainst(benchmark::State& state, const char* ours, const char* reference, Measure measure) {
    const std::vector<double> medians =
        measureByTurns(state, {ours, reference}, [&](std::size_t i) { return measure(i == 0); });
    if (!medians.empty()) state.counters["ratio"] = medians[0] / medians[1];
}

struct Desktop {
    std::unique_ptr<Display, DisplayCloser> display{XOpenDisplay(nullptr)};
    bool ready(benchmark::State& state) {
        if (!std::getenv("TAVROLIN")) state.SkipWithError("TAVROLIN names no program; run bench/on_desktop.sh bench_startup");
        else if (!display) state.SkipWithError("no X display");
        else XSelectInput(display.get(), DefaultRootWindow(display.get()), SubstructureNotifyMask);
        return std::getenv("TAVROLIN") && display;
    }
};

// The program's window, empty list, against a plain Qt window with the same controls and captions.
void BM_WindowShownAgainstBareQt(benchmark::State& state) {
    Desktop desktop;
    if (!desktop.ready(state)) return;
    const ProgramFolder folder{0};
    const std::string bare = TAVROLIN_BENCH_BINARIES "/reference_bare_qt_window";
    measureAgainst(state, "tavrolin", "bare_qt", [&](bool ours) {
        return msToWindowShown(desktop.display.get(), folder.path(), {ours ? "./tavrolin" : bare});
    });
}
BENCHMARK(BM_WindowShownAgainstBareQt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The start with 32,767 entries against the start with an empty list.
void BM_LongListStartAgainstEmpty(benchmark::State& state) {
    Desktop desktop;
    if (!desktop.ready(state)) return;
    const ProgramFolder empty{0};
    const ProgramFolder full{kLongList};
    measureAgainst(state, "long_list", "empty_list", [&](bool ours) {
        return msToWindowShown(desktop.display.get(), ours ? full.path() : empty.path(), {"./tavrolin"});
    });
}
BENCHMARK(BM_LongListStartAgainstEmpty)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Under Wine (bench/bench_wine.sh): the Windows program's window against a bare Win32 window of the
// same size, both started through wine with its server already running.
void BM_WineWindowShownAgainstBareWin32(benchmark::State& state) {
    const char* windowsBuild = std::getenv("TAVROLIN_WINDOWS_BUILD");
    if (!windowsBuild) {
        state.SkipWithError("TAVROLIN_WINDOWS_BUILD names no Windows build; run bench/bench_wine.sh");
        return;
    }
    Desktop desktop;
    if (!desktop.ready(state)) return;
    const ProgramFolder folder{0};
    fs::copy_file(fs::path{windowsBuild} / "tavrolin.exe", folder.path() / "tavrolin.exe");
    const std::string bare = (fs::path{windowsBuild} / "bench/reference_bare_win32_window.exe").string();
    measureAgainst(state, "tavrolin_exe", "bare_win32", [&](bool ours) {
        return msToWindowShown(desktop.display.get(), folder.path(), {"wine", ours ? "tavrolin.exe" : bare});
    });
}
BENCHMARK(BM_WineWindowShownAgainstBareWin32)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// -auto from start to exit with an empty list, against Debian's autostart runner dex (a black box,
// on autostart folders as empty as the list) and against a C program that reads the empty list and
// exits, by turns.
void BM_AutoEmptyListAgainstDex(benchmark::State& state) {
    if (!std::getenv("TAVROLIN")) {
        state.SkipWithError("TAVROLIN names no program; run bench/on_desktop.sh bench_startup");
        return;
    }
    const ProgramFolder folder{0};
    std::ofstream{folder.path() / "empty.list"};
    // dex -a reads the user's and the system's autostart folders: here both are empty.
    for (const char* name : {"home", "system"}) fs::create_directories(folder.path() / name / "autostart");
    setenv("XDG_CONFIG_HOME", (folder.path() / "home").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (folder.path() / "system").c_str(), 1);
    const std::vector<std::vector<std::string>> commands{
        {"./tavrolin", "-auto"}, {"dex", "-a"}, {TAVROLIN_BENCH_BINARIES "/reference_spawn_each", "empty.list"}};
    const std::vector<double> medians = measureByTurns(state, {"tavrolin_auto", "dex", "c_reader"}, [&](std::size_t i) {
        return msToExit(folder.path(), commands[i]);
    });
    if (!medians.empty()) state.counters["auto_to_dex"] = medians[0] / medians[1];
}
BENCHMARK(BM_AutoEmptyListAgainstDex)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The long list loaded into, and saved from, the list box of the real window.
class LongListFixture : public benchmark::Fixture {
public:
    // Made here, not with the fixture: fixtures exist before the QApplication does.
    void SetUp(benchmark::State&) override {
        folder_ = std::make_unique<ProgramFolder>(kLongList);
        parent_ = std::make_unique<QWidget>();
    }
    void TearDown(benchmark::State&) override {
        parent_.reset();
        folder_.reset();
    }

protected:
    std::string listFile() const { return folder_->path() / "autostart.cfg"; }

    tav::PosixFileSystem files_;
    tav::UserLocale locale_;
    std::unique_ptr<ProgramFolder> folder_;
    std::unique_ptr<QWidget> parent_;
};

BENCHMARK_DEFINE_F(LongListFixture, LoadLaunchList)(benchmark::State& state) {
    for (auto _ : state) {
        tav::qt::QtListBox list{parent_.get()};
        if (!tav::LoadLaunchList(files_, locale_, listFile(), list)) state.SkipWithError("the load failed");
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK_REGISTER_F(LongListFixture, LoadLaunchList)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(LongListFixture, SaveLaunchList)(benchmark::State& state) {
    tav::qt::QtListBox list{parent_.get()};
    tav::LoadLaunchList(files_, locale_, listFile(), list);
    for (auto _ : state) {
        if (!tav::SaveLaunchList(files_, locale_, listFile(), list)) state.SkipWithError("the save failed");
    }
}
BENCHMARK_REGISTER_F(LongListFixture, SaveLaunchList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The list benchmarks need Qt's widgets but no screen.
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    tav::qt::QtApplication application{argc, argv};
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
