// Typing through XTest on the layout in use: a 2,000-character Cyrillic text on a Russian layout
// (each character on its own key) and on a US layout (each borrowing a spare keycode), and a
// 2,000-character CJK text, which no layout has: time per character and the keymap changes made.
// Run it through bench/on_desktop.sh, which provides the X server; the keys go to its root window.
// The Route benchmarks type through the route that the session offers (or TAVROLIN_KEY_ROUTE
// forces) into the focused window: bench/on_sway.sh runs them on headless sway, into an xterm on
// Xwayland, where a keycode lent anew waits for the client to read the keymap.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/posix/keys/virtual_keyboard.h"
#include "platform/posix/keys/xtest_keyboard.h"
#include "platform/posix/session/session_backend.h"
#include "platform/posix/session/x11_connection.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

void selectLayout(const char* layout) {
    const char* argv[] = {"setxkbmap", layout, nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "setxkbmap", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        throw std::runtime_error{"cannot start setxkbmap"};
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error{std::string{"setxkbmap cannot select the layout "} + layout};
}

// 2,000 strokes cycling through the characters from first to last code point (UTF-8, 2 or 3 bytes).
std::vector<tav::KeyStroke> textOf(char32_t first, char32_t last) {
    std::vector<tav::KeyStroke> strokes;
    for (char32_t point = first; strokes.size() < 2000; point = point == last ? first : point + 1) {
        std::string bytes;
        if (point < 0x800) {
            bytes = {static_cast<char>(0xC0 | (point >> 6)), static_cast<char>(0x80 | (point & 0x3F))};
        } else {
            bytes = {static_cast<char>(0xE0 | (point >> 12)), static_cast<char>(0x80 | ((point >> 6) & 0x3F)),
                     static_cast<char>(0x80 | (point & 0x3F))};
        }
        strokes.push_back({tav::Key::Character, bytes});
    }
    return strokes;
}

// 2,000 strokes cycling through the ASCII letters from first to last.
std::vector<tav::KeyStroke> asciiOf(char first, char last) {
    std::vector<tav::KeyStroke> strokes;
    for (char letter = first; strokes.size() < 2000; letter = letter == last ? first : static_cast<char>(letter + 1))
        strokes.push_back({tav::Key::Character, std::string(1, letter)});
    return strokes;
}

void typeText(benchmark::State& state, const char* layout, char32_t first, char32_t last) {
    selectLayout(layout);
    const std::vector<tav::KeyStroke> text = textOf(first, last);
    tav::XTestKeyboard keyboard{std::make_shared<tav::X11Connection>(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "")};
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const tav::Status sent = keyboard.send(text);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (!sent) {
            state.SkipWithError(sent.reason().c_str());
            return;
        }
    }
    const double characters = static_cast<double>(text.size() * state.iterations());
    state.counters["us_per_char"] = seconds * 1e6 / characters;
    state.counters["keymap_changes"] = static_cast<double>(keyboard.keymapChanges());
    state.counters["changes_per_char"] = static_cast<double>(keyboard.keymapChanges()) / characters;
}

// Through the session's own route: time per character, and the keycodes given another character.
void typeThroughRoute(benchmark::State& state, const std::vector<tav::KeyStroke>& strokes) {
    const std::unique_ptr<tav::SessionBackend> session = tav::SessionBackend::choose();
    tav::KeyRoute* route = &session->keys();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const tav::Status sent = route->send(strokes);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (!sent) {
            state.SkipWithError(sent.reason().c_str());
            return;
        }
    }
    state.counters["us_per_char"] = seconds * 1e6 / static_cast<double>(strokes.size() * state.iterations());
    if (const auto* keyboard = dynamic_cast<const tav::VirtualKeyboard*>(route))
        state.counters["rebinds"] = static_cast<double>(keyboard->rebinds());
    if (const auto* keyboard = dynamic_cast<const tav::XTestKeyboard*>(route))
        state.counters["rebinds"] = static_cast<double>(keyboard->keymapChanges());
}

void BM_RouteAscii(benchmark::State& state) { typeThroughRoute(state, asciiOf('a', 'z')); }
void BM_RouteCjkOffLayout(benchmark::State& state) { typeThroughRoute(state, textOf(U'\u4E2D', U'\u4E2D' + 199)); }

// а..я; 中 and the 199 characters after it.
void BM_CyrillicOnRussianLayout(benchmark::State& state) { typeText(state, "ru", U'\u0430', U'\u044F'); }
void BM_CyrillicOnUsLayout(benchmark::State& state) { typeText(state, "us", U'\u0430', U'\u044F'); }
void BM_CjkOnUsLayout(benchmark::State& state) { typeText(state, "us", U'\u4E2D', U'\u4E2D' + 199); }

}  // namespace

BENCHMARK(BM_CyrillicOnRussianLayout)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CyrillicOnUsLayout)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CjkOnUsLayout)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_RouteAscii)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RouteCjkOffLayout)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
