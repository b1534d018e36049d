// Keys into the launched window on X11: what one look at the focus costs when the launched window
// has it (each keystroke command, and each batch of a long one, pays it once), and how soon after
// the launched window takes the focus the first key may go. The launched program is this process,
// with a window of its own marked by its _NET_WM_PID. Run it through bench/on_desktop.sh. On KWin
// (bench/on_wayland.sh kwin bench_focus) the same two through KWin's scripting, with the
// benchmark's own Qt window as the launched one and the recorder's as the other.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "launch/launched_window.h"
#include "platform/posix/posix_desktop.h"
#include "platform/posix/focus/window_focus_kwin.h"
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

// Looks at the focus for each iteration; the launched window must have it all along.
void lookWhileFocused(benchmark::State& state, tav::WindowFocus& focus) {
    const tav::Launched launched = thisProcess();
    for (auto _ : state) {
        if (focus.find(launched).focus != tav::FocusOnLaunch::Focused) {
            state.SkipWithError("the launched window was not found with the focus");
            return;
        }
    }
}

// One look at the focus while the launched window has it.
void BM_LookWhenTheLaunchedWindowHasTheFocus(benchmark::State& state) {
    try {
        MarkedWindow window;
        window.markAndFocus(static_cast<std::uint32_t>(::getpid()));
        tav::X11WindowFocus focus;
        lookWhileFocused(state, focus);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_LookWhenTheLaunchedWindowHasTheFocus)->Unit(benchmark::kMicrosecond);

// Runs the delay that `setUp` gives once an iteration and reports the delays' median and largest;
// what either throws stops the benchmark with its reason.
void measureDelays(benchmark::State& state, const std::function<std::function<double()>()>& setUp) {
    std::vector<double> delays;
    try {
        const std::function<double()> delayMs = setUp();
        for (auto _ : state) {
            const double ms = delayMs();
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

// From the moment the launched window has the focus (marked as the launch's and focused at a random
// time while the rule waits) to the moment the rule lets the first key go.
void BM_FromFocusToFirstKey(benchmark::State& state) {
    tav::PosixDesktop desktop{0, nullptr};
    tav::qt::QtWindow window{tav::mainWindowDesign()};
    std::mt19937 random{42};
    std::unique_ptr<MarkedWindow> marked;
    measureDelays(state, [&] {
        marked = std::make_unique<MarkedWindow>();
        return [&] {
            marked->markAndFocus(1);  // another program's window has the focus
            Clock::time_point focused;
            std::thread desktopSide{[&, wait = std::chrono::milliseconds{50 + random() % 100}] {
                std::this_thread::sleep_for(wait);
                marked->markAndFocus(static_cast<std::uint32_t>(::getpid()));
                focused = Clock::now();
            }};
            tav::LaunchedWindow rule{window, desktop.windowFocus(), desktop.clock(), thisProcess(), "bench",
                                     tav::KeysGoTo::Launched};
            const tav::Status outcome = rule.awaitFocus();
            const Clock::time_point firstKey = Clock::now();
            desktopSide.join();
            if (!outcome) throw std::runtime_error{"the rule did not let the keys go"};
            return std::chrono::duration<double, std::milli>(firstKey - focused).count();
        };
    });
}
BENCHMARK(BM_FromFocusToFirstKey)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

struct NoEvents : tav::WindowEvents {
    void load() override {}
    void closeRequest() override {}
    void click(std::string_view) override {}
    void doubleClick(std::string_view) override {}
    void keyPress(std::string_view, tav::ControlKey) override {}
};

// KWin's report that the window of `process` is the active one, waited for with the window's events handled.
bool waitUntilActive(tav::KwinWindowFocus& focus, tav::qt::QtWindow& window, pid_t process) {
    const auto deadline = Clock::now() + std::chrono::seconds{5};
    tav::Launched launched;
    launched.process = process;
    while (Clock::now() < deadline) {
        window.pumpEvents();
        if (focus.find(launched).focus == tav::FocusOnLaunch::Focused) return true;
        window.waitForEvents(std::chrono::milliseconds{5});
    }
    return false;
}

// The benchmark's own window shown on KWin, and the focus told by KWin's scripting.
struct OnKwin {
    OnKwin() : focus{tav::KwinWindowFocus::create()}, window{tav::mainWindowDesign()} {
        if (!focus) throw std::runtime_error{"no KWin with its scripting interface on the session bus"};
        window.setEvents(events);
        window.loadAndShow();
        if (!waitUntilActive(*focus, window, ::getpid())) throw std::runtime_error{"KWin did not activate the window"};
    }
    std::unique_ptr<tav::KwinWindowFocus> focus;
    NoEvents events;
    tav::qt::QtWindow window;
};

// One for the benchmarks' run: KWin moves the focus about as windows come and go.
OnKwin& onKwin() {
    static OnKwin kwin;
    return kwin;
}

void BM_KwinLookWhenTheLaunchedWindowHasTheFocus(benchmark::State& state) {
    try {
        OnKwin& kwin = onKwin();
        if (!waitUntilActive(*kwin.focus, kwin.window, ::getpid())) throw std::runtime_error{"the window lost the focus"};
        lookWhileFocused(state, *kwin.focus);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_KwinLookWhenTheLaunchedWindowHasTheFocus)->Unit(benchmark::kMicrosecond);

// From KWin's having made the launched window active (the activation's answer) to its report's
// arrival, looked for every 5 ms; the rule looks every 20 ms, which adds at most that.
void BM_KwinFromFocusToFirstKey(benchmark::State& state) {
    measureDelays(state, [] {
        OnKwin& kwin = onKwin();
        const std::vector<pid_t>& windows = kwin.focus->report().windows;
        const auto other = std::find_if(windows.begin(), windows.end(), [](pid_t process) { return process != ::getpid(); });
        if (other == windows.end()) throw std::runtime_error{"no other window on KWin to take the focus"};
        return [&kwin, otherProcess = *other] {
            kwin.focus->activate({tav::FocusOnLaunch::Unfocused, static_cast<tav::WindowId>(otherProcess)});
            if (!waitUntilActive(*kwin.focus, kwin.window, otherProcess)) throw std::runtime_error{"the other window did not take the focus"};
            kwin.focus->activate({tav::FocusOnLaunch::Unfocused, static_cast<tav::WindowId>(::getpid())});
            const Clock::time_point focused = Clock::now();
            if (!waitUntilActive(*kwin.focus, kwin.window, ::getpid())) throw std::runtime_error{"the window did not take the focus back"};
            return std::chrono::duration<double, std::milli>(Clock::now() - focused).count();
        };
    });
}
BENCHMARK(BM_KwinFromFocusToFirstKey)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::runBenchmarksInQtApplication(argc, argv); }
