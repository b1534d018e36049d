#include "platform/qt/qt_application.h"

namespace tav::qt {

namespace {

constexpr const char* kScalingVariable = "QT_ENABLE_HIGHDPI_SCALING";

}  // namespace

QtApplication::ScalingSwitch::ScalingSwitch() : setHere{!qEnvironmentVariableIsSet(kScalingVariable)} {
    if (setHere) qputenv(kScalingVariable, "0");
}

QtApplication::QtApplication(int& argc, char** argv) : application_{argc, argv} {
    if (scaling_.setHere) qunsetenv(kScalingVariable);
}

}  // namespace tav::qt
