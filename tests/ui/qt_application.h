#pragma once

#include <QApplication>

namespace tav::test {

// The one QApplication of the test program, made on first use; every ui test calls it first.
inline QApplication& qtApplication() {
    static int argc = 1;
    static char name[] = "ui_qt";
    static char* argv[] = {name, nullptr};
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    static QApplication application{argc, argv};
    return application;
}

}  // namespace tav::test
