#include "platform/qt/list_keys.h"

#include <QKeyEvent>

namespace tav::qt {

ListKeys::ListKeys(QWidget& list, Report report) : report_{std::move(report)} { list.installEventFilter(this); }

bool ListKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad's Delete carries KeypadModifier; any other modifier makes another gesture.
    if (key->key() != Qt::Key_Delete || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    report_(ControlKey::Delete);
    return true;
}

}  // namespace tav::qt
