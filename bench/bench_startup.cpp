// Start-up of the whole program, from launch to its window mapped, with an empty launch list and with
// 32,767 entries; and the load and save of such a list through the real window's list and real files.
// Run it through bench/on_desktop.sh, which provides the X server, the window manager and TAVROLIN.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "launch/launch_list_file.h"
#include "platform/posix/posix_file_system.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_list_box.h"

// Last: Xlib's macros (Status, Bool, None) would break the headers above.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;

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
        if (const char* program = std::getenv("TAVROLIN")) fs::copy_file(program, path_ / "tavrolin");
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

// Starts the program in its folder and returns its pid.
pid_t startProgram(const fs::path& folder) {
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        execl("./tavrolin", "tavrolin", static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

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

void BM_StartUpToWindowShown(benchmark::State& state) {
    if (!std::getenv("TAVROLIN")) {
        state.SkipWithError("TAVROLIN names no program; run bench/on_desktop.sh bench_startup");
        return;
    }
    const std::unique_ptr<Display, DisplayCloser> display{XOpenDisplay(nullptr)};
    if (!display) {
        state.SkipWithError("no X display");
        return;
    }
    XSelectInput(display.get(), DefaultRootWindow(display.get()), SubstructureNotifyMask);
    const ProgramFolder folder{static_cast<int>(state.range(0))};
    for (auto _ : state) {
        XSync(display.get(), True);
        const auto start = std::chrono::steady_clock::now();
        const pid_t program = startProgram(folder.path());
        const bool shown = waitForMappedWindow(display.get(), program);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        kill(program, SIGTERM);
        waitpid(program, nullptr, 0);
        if (!shown) {
            state.SkipWithError("the program ended without showing its window");
            return;
        }
    }
}
BENCHMARK(BM_StartUpToWindowShown)->Arg(0)->Arg(kLongList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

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
    std::unique_ptr<ProgramFolder> folder_;
    std::unique_ptr<QWidget> parent_;
};

BENCHMARK_DEFINE_F(LongListFixture, LoadLaunchList)(benchmark::State& state) {
    for (auto _ : state) {
        tav::qt::QtListBox list{parent_.get()};
        if (!tav::LoadLaunchList(files_, listFile(), list)) state.SkipWithError("the load failed");
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK_REGISTER_F(LongListFixture, LoadLaunchList)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(LongListFixture, SaveLaunchList)(benchmark::State& state) {
    tav::qt::QtListBox list{parent_.get()};
    tav::LoadLaunchList(files_, listFile(), list);
    for (auto _ : state) {
        if (!tav::SaveLaunchList(files_, listFile(), list)) state.SkipWithError("the save failed");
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
