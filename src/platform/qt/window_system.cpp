#include "platform/qt/window_system.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace tav::qt {

namespace {

QtMessageHandler previousHandler = nullptr;
// The platform plugin names the display it could not reach in a warning before its fatal failure,
// which only says that no plugin could start.
std::string lastPlatformWarning;

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

void onToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool fromPlatform = context.category && std::string_view{context.category}.starts_with("qt.qpa");
    if (type != QtFatalMsg) {
        if (fromPlatform && type == QtWarningMsg) lastPlatformWarning = message.toStdString();
        if (previousHandler) previousHandler(type, context, message);
        return;
    }
    const std::string reason = lastPlatformWarning.empty() ? message.toStdString() : lastPlatformWarning;
    std::fprintf(stderr, "Cannot open the window: %s\n", reason.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

std::optional<std::string> reasonNoWindowCanOpen() {
    // A chosen platform (offscreen, vnc ...) needs no display of the session's.
    if (isSet("QT_QPA_PLATFORM")) return std::nullopt;
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY"))
        return "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return std::nullopt;
}

void exitOnToolkitFailure() { previousHandler = qInstallMessageHandler(onToolkitMessage); }

}  // namespace tav::qt
