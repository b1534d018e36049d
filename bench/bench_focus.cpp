// Keys into the launched window on X11: what one look at the focus costs when the launched window
// has it (each keystroke command, and each batch of a long one, pays it once), and how soon after
// the launched window takes the focus the first key may go. The launched program is this process,
// with a window of its own marked by its _NET_WM_PID. Run it through bench/on_desktop.sh.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "launch/launched_window.h"
#include "platform/posix/posix_desktop.h"
#include "platform/posix/focus/window_focus_x11.h"
#include "platform/qt/qt_window.h"
#include "ui/main_window_design.h"
#include "qt_benchmark_main.h"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A mapped top-level window on a connection of its own, whose _NET_WM_PID the benchmark sets.
class MarkedWindow {
public:
    MarkedWindow() : connection_{xcb_connect(nullptr, nullptr)} {
        if (xcb_connection_has_error(connection_)) throw std::runtime_error{"no X display"};
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const char* name = "_NET_WM_PID";
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom{
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr), &std::free};
        if (atom) pidAtom_ = atom->atom;
        xcb_map_window(connection_, window_);
        waitUntilViewable();
    }
    ~MarkedWindow() { xcb_disconnect(connection_); }
    MarkedWindow(const MarkedWindow&) = delete;
    MarkedWindow& operator=(const MarkedWindow&) = delete;

    // Marks the window as the process's and gives it the input focus; returns once the server has both.
    void markAndFocus(std::uint32_t process) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, pidAtom_, XCB_ATOM_CARDINAL, 32, 1, &process);
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, window_, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

private:
    void waitUntilViewable() {
        for (int tries = 0; tries < 500; ++tries) {
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes{
                xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window_), nullptr),
                &std::free};
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) return;
            std::this_thread::sleep_for(std::chrono::milliseconds{10});
        }
        throw std::runtime_error{"the window was not mapped"};
    }

    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
};

tav::Launched thisProcess() {
    tav::Launched launched;
    launched.process = ::getpid();
    return launched;
}

// One look at the focus while the launched window has it.
void BM_LookWhenTheLaunchedWindowHasTheFocus(benchmark::State& state) {
    try {
        MarkedWindow window;
        window.markAndFocus(static_cast<std::uint32_t>(::getpid()));
        tav::X11WindowFocus focus;
        const tav::Launched launched = thisProcess();
        for (auto _ : state) {
            if (focus.find(launched).focus != tav::FocusOnLaunch::Focused) {
                state.SkipWithError("the launched window was not found with the focus");
                return;
            }
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_LookWhenTheLaunchedWindowHasTheFocus)->Unit(benchmark::kMicrosecond);

// From the moment the launched window has the focus (marked as the launch's and focused at a random
// time while the rule waits) to the moment the rule lets the first key go.
void BM_FromFocusToFirstKey(benchmark::State& state) {
    tav::PosixDesktop desktop{0, nullptr};
    tav::qt::QtWindow window{tav::mainWindowDesign()};
    std::mt19937 random{42};
    std::vector<double> delays;
    try {
        MarkedWindow marked;
        for (auto _ : state) {
            marked.markAndFocus(1);  // another program's window has the focus
            Clock::time_point focused;
            std::thread desktopSide{[&, wait = std::chrono::milliseconds{50 + random() % 100}] {
                std::this_thread::sleep_for(wait);
                marked.markAndFocus(static_cast<std::uint32_t>(::getpid()));
                focused = Clock::now();
            }};
            tav::LaunchedWindow rule{window, desktop.windowFocus(), desktop.clock(), thisProcess(), "bench",
                                     tav::KeysGoTo::Launched};
            const tav::Status outcome = rule.awaitFocus();
            const Clock::time_point firstKey = Clock::now();
            desktopSide.join();
            if (!outcome) {
                state.SkipWithError("the rule did not let the keys go");
                return;
            }
            const double ms = std::chrono::duration<double, std::milli>(firstKey - focused).count();
            delays.push_back(ms);
            state.SetIterationTime(std::max(ms, 0.0) / 1e3);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    state.counters["median_ms"] = median(delays);
    state.counters["max_ms"] = *std::max_element(delays.begin(), delays.end());
}
BENCHMARK(BM_FromFocusToFirstKey)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::runBenchmarksInQtApplication(argc, argv); }
