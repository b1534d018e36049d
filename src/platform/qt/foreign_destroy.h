#pragma once

#include <QAbstractNativeEventFilter>
#include <QWidget>
#include <functional>

namespace tav::qt {

// Notices, on X11, that another client destroyed the window (xdotool windowclose, xkill -id), which
// Qt itself leaves unnoticed, and calls back once. The X errors that Qt's own later requests on the
// vanished window cause are dropped: nothing is wrong that could be mended.
class ForeignDestroyWatch : public QAbstractNativeEventFilter {
public:
    ForeignDestroyWatch(const QWidget& window, std::function<void()> onDestroyed);
    ~ForeignDestroyWatch() override;
    ForeignDestroyWatch(const ForeignDestroyWatch&) = delete;
    ForeignDestroyWatch& operator=(const ForeignDestroyWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    const QWidget& window_;
    std::function<void()> onDestroyed_;
    WId destroyed_ = 0;
};

}  // namespace tav::qt
