/*
 * Filters the application's native X events for the destruction of one window, remembers its id
 * and calls back, then swallows the X errors that name this id. The filter works through a
 * reference, so the window must outlive it.
 */
#include "platform/qt/foreign_destroy.h"

#include <QCoreApplication>
#include <xcb/xproto.h>

namespace tav::qt {

ForeignDestroyWatch::ForeignDestroyWatch(const QWidget& window, std::function<void()> onDestroyed)
    : window_{window}, onDestroyed_{std::move(onDestroyed)} {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

ForeignDestroyWatch::~ForeignDestroyWatch() { QCoreApplication::instance()->removeNativeEventFilter(this); }

bool ForeignDestroyWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client; without it, type 0 is an error.
    const int type = event->response_type & ~0x80;
    if (type == 0) {
        const auto* error = static_cast<const xcb_generic_error_t*>(message);
        return destroyed_ != 0 && error->resource_id == destroyed_;
    }
    if (type != XCB_DESTROY_NOTIFY || destroyed_ != 0) return false;
    const auto* destroy = static_cast<const xcb_destroy_notify_event_t*>(message);
    // internalWinId: asking winId() would create a native window for one never shown.
    if (window_.internalWinId() == 0 || destroy->window != window_.internalWinId()) return false;
    // Set before the call back, so that anything handled during it already finds the window marked
    // as gone.
    destroyed_ = destroy->window;
    onDestroyed_();
    return false;
}

}  // namespace tav::qt
