#pragma once

#include <QApplication>

namespace tav::qt {

// The program's QApplication, laid out in screen pixels: the window's places and sizes come from
// twips at the logical DPI, and Qt's own high-DPI scale (1.25 at 120 DPI) would put a place in
// twips on a fraction of a pixel, so that it drifted by a pixel from one start to the next. A user
// who asks for Qt's scaling (QT_ENABLE_HIGHDPI_SCALING) keeps it.
class QtApplication {
public:
    QtApplication(int& argc, char** argv);

private:
    // Set before the application reads it, and gone again before any program is launched.
    struct ScalingSwitch {
        ScalingSwitch();
        bool setHere;
    };

    ScalingSwitch scaling_;
    QApplication application_;
};

}  // namespace tav::qt
