#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/posix/glib_handles.h"
#include "platform/window_focus.h"

typedef struct _GDBusConnection GDBusConnection;

namespace tav {

// The focus under KWin (KDE Plasma, Wayland or X11), told by a script that KWin runs for us: loaded
// through KWin's scripting interface at the first look, it reports the active window's process and
// every window's process to a method on our own bus connection whenever they change, and calls from
// any sender but KWin's connection are refused. It is unloaded, and its file removed, at the end.
// Activation runs a script of one line, as KWin takes no other request from a client.
class KwinWindowFocus : public WindowFocus {
public:
    // None where there is no session bus, no KWin on it, or no scripting interface that runs ours.
    static std::unique_ptr<KwinWindowFocus> create();
    ~KwinWindowFocus() override;
    KwinWindowFocus(const KwinWindowFocus&) = delete;
    KwinWindowFocus& operator=(const KwinWindowFocus&) = delete;

    FoundWindow find(const Launched& launched) override;
    // The window is the process of the launch's window that KWin named.
    void activate(const FoundWindow& found) override;

    // What the script reported last; public for the method call's handler.
    struct Report {
        bool received = false;
        pid_t active = 0;
        std::vector<pid_t> windows;
    };
    Report& report() { return report_; }
    const std::string& kwinConnection() const { return kwin_; }

private:
    KwinWindowFocus(GObjectPtr<GDBusConnection> bus, MainContextPtr context, std::string kwin);
    bool runScript(const std::string& name, const std::string& source);
    void unloadScript(const std::string& name);
    void takeReports();

    GObjectPtr<GDBusConnection> bus_;
    MainContextPtr context_;  // where the script's reports are handled, at each look
    std::string kwin_;        // KWin's unique name: the only sender taken
    unsigned registration_ = 0;
    Report report_;
    std::vector<std::string> loaded_;  // the scripts to unload at the end
};

// KwinWindowFocus::create() as the session's focus; the program reaches it through the GLib module.
std::unique_ptr<WindowFocus> kwinWindowFocus();

}  // namespace tav
