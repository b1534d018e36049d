#include "platform/qt/blocked_close.h"

#include <QApplication>
#include <QMetaObject>

#include "platform/qt/xcb_replies.h"

namespace tav::qt {

BlockedCloseWatch::BlockedCloseWatch(QWidget& window, std::function<void()> onClose)
    : window_{window}, onClose_{std::move(onClose)} {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

BlockedCloseWatch::~BlockedCloseWatch() { QCoreApplication::instance()->removeNativeEventFilter(this); }

bool BlockedCloseWatch::isCloseRequest(const void* message) {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE) return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    // internalWinId: asking winId() would create a native window for one never shown.
    if (window_.internalWinId() == 0 || client->window != window_.internalWinId() || client->format != 32) return false;
    if (protocols_ == 0) {
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection()) return false;
        protocols_ = atom(x11->connection(), "WM_PROTOCOLS");
        deleteWindow_ = atom(x11->connection(), "WM_DELETE_WINDOW");
    }
    return client->type == protocols_ && client->data.data32[0] == deleteWindow_;
}

// Qt goes on with the event as always: without a box it closes the window itself. The call back
// waits for the event's end, out of the window system's event handling.
bool BlockedCloseWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !QApplication::activeModalWidget() || !isCloseRequest(message)) return false;
    QMetaObject::invokeMethod(&window_, onClose_, Qt::QueuedConnection);
    return false;
}

}  // namespace tav::qt
