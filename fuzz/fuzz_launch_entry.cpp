// Takes an entry apart, builds entries from three inputs, and launches the entry against the test
// doubles: whatever the text, the launch ends, logs its launch and each command not typed, and never
// touches a closed window.
#include <algorithm>
#include <optional>

#include "fake_desktop.h"
#include "fake_window.h"
#include "fuzz_input.h"
#include "launch/entry_check.h"
#include "launch/entry_launcher.h"
#include "launch/launch_entry.h"
#include "launch/unopenable_path.h"
#include "platform/portable/text.h"
#include "ui/main_window_design.h"

using namespace tav;

namespace {

void checkParts(std::string_view entry) {
    const EntryParts parts = takeEntryApart(entry);
    const auto bars = static_cast<std::size_t>(std::count(entry.begin(), entry.end(), '|'));
    FUZZ_CHECK(parts.barPieces == (entry.empty() ? 0 : bars + 1));
    if (parts.path) {
        FUZZ_CHECK(parts.path->find_first_of(",|") == std::string::npos);
        FUZZ_CHECK(*parts.path == trim(*parts.path));
    }
    FUZZ_CHECK(parts.commandPart.has_value() == (parts.barPieces == 2));
    if (parts.commandPart) {
        const std::vector<std::string> pieces{parts.commandPieces.begin(), parts.commandPieces.end()};
        FUZZ_CHECK(pieces == divide(*parts.commandPart, ","));
    }
}

void checkBuilders(const EntryInputs& inputs, const NumberFormat& format) {
    const std::string app = trim(inputs.app);
    const std::string composed = ComposeEntry(inputs, format);
    FUZZ_CHECK(composed.starts_with(app));
    const AddedEntry added = buildAddedEntry(inputs, format);
    FUZZ_CHECK(added.entry.starts_with(app));
    if (trim(inputs.commands).empty()) FUZZ_CHECK(added.entry == app && !added.invalidDelay);
}

// One line for the launch, the reason of a path not opened, then at most one line for each command
// that was not typed.
void checkLog(const std::vector<std::string>& log, std::size_t commands, bool unopenable) {
    if (log.empty()) return;
    FUZZ_CHECK(log.front().starts_with("Launching "));
    const std::size_t first = unopenable ? 2 : 1;
    if (unopenable) FUZZ_CHECK(log.size() >= 2 && log[1].starts_with("Path not opened: "));
    FUZZ_CHECK(log.size() - first <= std::max<std::size_t>(1, commands));
    for (std::size_t i = first; i < log.size(); ++i)
        FUZZ_CHECK(log[i].starts_with("Command") && log[i].find(" not typed: ") != std::string::npos);
}

void checkLaunch(const std::string& entry, bool noCommands, bool closeDuringWait) {
    test::VirtualClock clock;
    test::FakeWindow window{clock};
    test::FakeDesktop desktop{clock};
    window.check(tav::control::Check1).state = noCommands ? 1 : 0;
    std::optional<test::VirtualClock::time_point> closedAt;
    if (closeDuringWait)
        window.schedule(std::chrono::milliseconds{150}, [&] {
            closedAt = clock.now;
            window.close();
        });
    EntryLauncher launcher{window, desktop, window.check(tav::control::Check1), window.list(tav::control::List2)};
    launcher.LaunchEntry(entry);
    const auto& log = window.list(tav::control::List2).items;
    const EntryParts parts = takeEntryApart(entry);
    const bool unopenable = parts.path && whyPathCannotOpen(*parts.path);
    FUZZ_CHECK(desktop.opened.size() <= (unopenable ? 0u : 1u));
    FUZZ_CHECK(log.empty() == (desktop.opened.empty() && !unopenable));
    const CommandPieces& pieces = parts.commandPieces;
    checkLog(log, static_cast<std::size_t>(std::ranges::distance(pieces.begin(), pieces.end())), unopenable);
    if (closedAt)
        for (const auto& keys : desktop.keys) FUZZ_CHECK(keys.at <= *closedAt);
}

// The check of the same entry opens and types nothing, asks the shell a bounded number of times
// whatever the separators, and tells each problem as a text of its own.
void checkCheck(const std::string& entry, bool keyRoute) {
    test::VirtualClock clock;
    test::FakeDesktop desktop{clock};
    desktop.checkOthers = 2;  // so every uncut path is tried
    if (!keyRoute) desktop.keyResult = Status::unavailable("no key route");
    EntryCheck check{desktop.shell(), desktop.keyboard(), desktop.locale()};
    for (const std::string& problem : check.problemsOf(entry)) FUZZ_CHECK(!problem.empty());
    FUZZ_CHECK(desktop.opened.empty() && desktop.keys.empty());
    FUZZ_CHECK(desktop.checked.size() <= 18);
    FUZZ_CHECK(check.keyRouteUnchecked().has_value() == (!keyRoute && !desktop.checkedForTyping.empty()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;  // long command lists cost time, not coverage
    const std::string_view text = asText(data, size);
    const std::vector<std::string> inputs = fields(text, 3);
    const std::string entry{text};
    checkParts(entry);
    checkBuilders({inputs[0], inputs[1], inputs[2]}, NumberFormat{});
    checkBuilders({inputs[0], inputs[1], inputs[2]}, NumberFormat{",", "."});
    const bool flag = size > 0 && (data[0] & 1);
    checkLaunch(entry, flag, !flag);
    checkCheck(entry, flag);
    return 0;
}
