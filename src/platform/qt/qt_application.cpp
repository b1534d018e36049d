#include "platform/qt/qt_application.h"

#include "platform/posix/session/session.h"

namespace tav::qt {

QtApplication::StartVariable::StartVariable(const char* name, const char* value)
    : name{name}, setHere{value && !qEnvironmentVariableIsSet(name)} {
    if (setHere) qputenv(name, value);
}

void QtApplication::StartVariable::drop() const {
    if (setHere) qunsetenv(name);
}

QtApplication::QtApplication(int& argc, char** argv)
    : scaling_{"QT_ENABLE_HIGHDPI_SCALING", "0"}, platform_{"QT_QPA_PLATFORM", Session::current().windowPlatform()},
      application_{argc, argv} {
    scaling_.drop();
    platform_.drop();
    // Docks and task bars match the window to its desktop entry by its class and app_id.
    QGuiApplication::setDesktopFileName(QStringLiteral(TAVROLIN_APP_ID));
    QCoreApplication::setApplicationName(QStringLiteral(TAVROLIN_APP_ID));
}

}  // namespace tav::qt
