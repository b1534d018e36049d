#pragma once

#include <QApplication>

namespace tav::qt {

// The program's QApplication, laid out in screen pixels: the window's places and sizes come from
// twips at the logical DPI, and Qt's own high-DPI scale (1.25 at 120 DPI) would put a place in
// twips on a fraction of a pixel, so that it drifted by a pixel from one start to the next. A user
// who asks for Qt's scaling (QT_ENABLE_HIGHDPI_SCALING) keeps it.
// On a Wayland session the window goes to Xwayland where there is one, whose windows keep the place
// they ask for (a native Wayland window cannot choose it), and natively otherwise; a user who names
// a platform (QT_QPA_PLATFORM) keeps it.
class QtApplication {
public:
    QtApplication(int& argc, char** argv);

private:
    // Set before the application reads it where the user has not, and gone again before any
    // program is launched, which must not inherit it.
    struct StartVariable {
        StartVariable(const char* name, const char* value);
        void drop() const;
        const char* name;
        bool setHere;
    };

    StartVariable scaling_;
    StartVariable platform_;
    QApplication application_;
};

}  // namespace tav::qt
