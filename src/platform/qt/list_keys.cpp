/*
 * Installs itself as an event filter on a list, translates key presses into the owner's ControlKey
 * values and hands them to the report function. Other events, and presses without such a value, go
 * on to the list.
 */
#include "platform/qt/list_keys.h"

#include <QKeyEvent>

namespace tav::qt {

namespace {

// The keypad's keys carry KeypadModifier; any other modifier makes another gesture.
std::optional<ControlKey> ownersKey(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    // Alt must be the only modifier: Ctrl+Alt+Up fails here and at the next check, and so stays
    // with the list.
    if (modifiers == Qt::AltModifier) {
        if (key.key() == Qt::Key_Up) return ControlKey::MoveUp;
        if (key.key() == Qt::Key_Down) return ControlKey::MoveDown;
        return std::nullopt;
    }
    if (modifiers != Qt::NoModifier) return std::nullopt;
    switch (key.key()) {
    case Qt::Key_Delete: return ControlKey::Delete;
    case Qt::Key_Return:
    case Qt::Key_Enter: return ControlKey::Enter;
    case Qt::Key_F2: return ControlKey::F2;
    default: return std::nullopt;
    }
}

}  // namespace

ListKeys::ListKeys(QWidget& list, Report report) : report_{std::move(report)} { list.installEventFilter(this); }

bool ListKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const std::optional<ControlKey> key = ownersKey(*static_cast<QKeyEvent*>(event));
    if (!key) return QObject::eventFilter(watched, event);
    report_(*key);
    // Stops the event here, so the list does not act on the key as well.
    return true;
}

}  // namespace tav::qt
