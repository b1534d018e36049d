/*
 * Builds the icon from compiled-in XPM data; QPixmap needs an existing QGuiApplication.
 */
#include "platform/qt/qt_icon.h"

#include <QImage>
#include <QPixmap>

#include "platform/portable/program_icon.xpm"

namespace tav::qt {

QIcon programIcon() {
    return QIcon{QPixmap::fromImage(QImage{program_icon_xpm})};
}

}  // namespace tav::qt
