#pragma once

#include <QApplication>

namespace tav::test {

// The test program's one QApplication, made by its main (ui_test_main.cpp).
inline QApplication& qtApplication() { return *qobject_cast<QApplication*>(QCoreApplication::instance()); }

}  // namespace tav::test
