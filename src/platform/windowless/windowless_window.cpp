/*
 * Runs a window's life without a display: a termination request seen by waitForEvents or
 * pumpEvents ends in one closeRequest to the connected events. Waiting only records the request;
 * the close itself happens in pumpEvents.
 */
#include "platform/windowless/windowless_window.h"

#include <utility>

namespace tav {

WindowlessWindow::WindowlessWindow(const WindowDesign& design, TerminationRequests& termination,
                                   MessageSink messages)
    : controls_{design},
      termination_{termination},
      messages_{std::move(messages)},
      place_{static_cast<float>(design.designLeft), static_cast<float>(design.designTop)} {}

void WindowlessWindow::load() {
    if (events_) events_->load();
}

// The design place is the client area's; only an edge moved from it is a frame's edge, as stored.
bool WindowlessWindow::moveTo(TwipPoint place) {
    // Once known, an edge stays known, even if a later move returns it to the design place. The
    // comparison needs the old place_, so it precedes the assignment.
    leftKnown_ = leftKnown_ || place.left != place_.left;
    topKnown_ = topKnown_ || place.top != place_.top;
    place_ = place;
    return true;
}

KnownPlace WindowlessWindow::knownPlace() const {
    KnownPlace known;
    if (leftKnown_) known.left = place_.left;
    if (topKnown_) known.top = place_.top;
    return known;
}

void WindowlessWindow::messageBox(const std::string& text) {
    if (!closed_ && messages_) messages_(text);
}

void WindowlessWindow::pumpEvents() {
    if (terminationPending_ || termination_.waitFor(std::chrono::microseconds{0})) close();
}

void WindowlessWindow::waitForEvents(std::chrono::microseconds timeout) {
    if (closed_ || terminationPending_ || timeout.count() <= 0) return;
    if (termination_.waitFor(timeout)) terminationPending_ = true;
}

void WindowlessWindow::close() {
    if (closed_) return;
    // Set before the call, so that a close from within closeRequest returns at once and the
    // request is made only once.
    closed_ = true;
    if (events_) events_->closeRequest();
}

}  // namespace tav
