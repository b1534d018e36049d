/*
 * Plays the main window without a screen: dialogs, menus and questions are answered by the hook a
 * test sets, or as cancelled, dismissed or No without one. Waiting only moves the clock and
 * pumping only runs what is due, so a later action needs both, in that order.
 */
#include "fake_window.h"

#include <algorithm>

#include "ui/main_window_design.h"

namespace tav::test {

FakeWindow::FakeWindow(VirtualClock& clock) : controls{mainWindowDesign()}, clock_{clock} {}

std::int32_t FakeWindow::showFileDialog(FileDialogKind kind, OpenFileName& record) {
    return fileDialog ? fileDialog(kind, record) : 0;
}

bool FakeWindow::moveTo(TwipPoint place) {
    if (refuseMoves) return false;
    moves.push_back(place);
    where = place;
    return true;
}

bool FakeWindow::placeMeetsAScreen(TwipPoint place) const {
    // Touching edges do not count as meeting: on the default screen, 28800 twips wide, a left of
    // 28799 still meets it and 28800 does not.
    return std::any_of(screens.begin(), screens.end(), [&](const TwipRect& screen) {
        return place.left < screen.left + screen.width && place.left + frameWidth > screen.left &&
               place.top < screen.top + screen.height && place.top + frameHeight > screen.top;
    });
}

void FakeWindow::messageBox(const std::string& text) {
    messages.push_back(text);
    if (onMessageBox) onMessageBox(text);
}

bool FakeWindow::askYesNo(const std::string& text) {
    questions.push_back(text);
    return answer ? answer(text) : false;
}

std::optional<int> FakeWindow::showMenu(std::span<const MenuItem> items) {
    menus.emplace_back(items.begin(), items.end());
    return menuChoice ? menuChoice(menus.back()) : std::nullopt;
}

bool FakeWindow::editEntry(EntryDialog& dialog) {
    ++entryDialogs;
    return entryDialog ? entryDialog(dialog) : false;
}

bool FakeWindow::runDueEvent() {
    // Actions due at the same time run in the order they were scheduled.
    auto due = std::min_element(scheduled_.begin(), scheduled_.end(), [](const Scheduled& a, const Scheduled& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (due == scheduled_.end() || due->due > clock_.now) return false;
    // The action is taken out before it runs, because it may schedule another, and growing the
    // vector would invalidate `due`.
    auto action = std::move(due->action);
    scheduled_.erase(due);
    action();
    return true;
}

void FakeWindow::pumpEvents() {
    ++pumps;
    while (runDueEvent()) {
    }
}

void FakeWindow::waitForEvents(std::chrono::microseconds timeout) {
    auto until = clock_.now + timeout;
    // An overdue event ends the wait at once; the max keeps it from turning the clock back.
    for (const Scheduled& event : scheduled_) until = std::min(until, std::max(event.due, clock_.now));
    clock_.now = until;
}

void FakeWindow::close() {
    if (closed) return;
    // Set before the owner is told, so a close() from within closeRequest() returns at once.
    closed = true;
    ++closeRequests;
    if (events) events->closeRequest();
}

void FakeWindow::userCloses() {
    if (closed) return;
    if (events) events->userClose();
    close();
}

void FakeWindow::schedule(std::chrono::milliseconds after, std::function<void()> action) {
    scheduled_.push_back({clock_.now + after, nextOrder_++, std::move(action)});
}

void FakeWindow::runEventLoop() {
    while (!scheduled_.empty() && !closed) {
        // An event more than a day off just takes further turns of the loop.
        waitForEvents(std::chrono::hours{24});
        pumpEvents();
    }
}

}  // namespace tav::test
