#pragma once

#include <QObject>
#include <QWidget>

#include <functional>
#include <optional>

#include "platform/toolkit.h"

namespace tav::qt {

// Watches a list for the keys that its owner handles (Delete, Enter, F2, Alt+Up, Alt+Down) and
// reports them instead of letting the list have them; every other key goes to the list as usual.
class ListKeys : public QObject {
public:
    using Report = std::function<void(ControlKey)>;
    ListKeys(QWidget& list, Report report);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Report report_;
};

}  // namespace tav::qt
