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

bool WindowlessWindow::moveTo(TwipPoint place) {
    place_ = place;
    return true;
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
    closed_ = true;
    if (events_) events_->closeRequest();
}

}  // namespace tav
