#pragma once

#include <QAbstractNativeEventFilter>
#include <QWidget>
#include <functional>

namespace tav::qt {

// Qt drops the window manager's close of a window that a modal box blocks (a message box, the
// entry dialog), so the close would do nothing until the box was answered. On X11 this sees the
// close request for the window while a box is open, and calls back.
class BlockedCloseWatch : public QAbstractNativeEventFilter {
public:
    BlockedCloseWatch(QWidget& window, std::function<void()> onClose);
    ~BlockedCloseWatch() override;
    BlockedCloseWatch(const BlockedCloseWatch&) = delete;
    BlockedCloseWatch& operator=(const BlockedCloseWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool isCloseRequest(const void* message);

    QWidget& window_;
    std::function<void()> onClose_;
    uint32_t protocols_ = 0;  // the atoms, once asked for
    uint32_t deleteWindow_ = 0;
};

}  // namespace tav::qt
