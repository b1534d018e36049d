// Typing through XTest on the layout in use: a 2,000-character Cyrillic text on a Russian layout
// (each character on its own key) and on a US layout (each borrowing a spare keycode), and a
// 2,000-character CJK text, which no layout has: time per character and the keymap changes made.
// Run it through bench/on_desktop.sh, which provides the X server; the keys go to its root window.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/posix/keys/xtest_keyboard.h"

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

void typeText(benchmark::State& state, const char* layout, char32_t first, char32_t last) {
    selectLayout(layout);
    const std::vector<tav::KeyStroke> text = textOf(first, last);
    tav::XTestKeyboard keyboard;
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

// а..я; 中 and the 199 characters after it.
void BM_CyrillicOnRussianLayout(benchmark::State& state) { typeText(state, "ru", U'\u0430', U'\u044F'); }
void BM_CyrillicOnUsLayout(benchmark::State& state) { typeText(state, "us", U'\u0430', U'\u044F'); }
void BM_CjkOnUsLayout(benchmark::State& state) { typeText(state, "us", U'\u4E2D', U'\u4E2D' + 199); }

}  // namespace

BENCHMARK(BM_CyrillicOnRussianLayout)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CyrillicOnUsLayout)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CjkOnUsLayout)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
