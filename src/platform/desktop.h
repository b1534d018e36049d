#pragma once

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/locale.h"
#include "platform/program_context.h"
#include "platform/shell.h"
#include "platform/start_at_login.h"
#include "platform/user_notification.h"
#include "platform/window_focus.h"

namespace tav {

// The operating system's services that the program calls, handed out by role: each part of the
// core takes only the roles it uses.
class Desktop {
public:
    virtual ~Desktop() = default;

    virtual Shell& shell() = 0;
    virtual Keyboard& keyboard() = 0;
    // Which window has the keyboard focus, and whose it is.
    virtual WindowFocus& windowFocus() = 0;
    virtual const Clock& clock() const = 0;
    virtual ProgramContext& program() = 0;
    virtual FileSystem& files() = 0;
    virtual const Locale& locale() const = 0;
    virtual UserNotification& notification() = 0;
    virtual StartAtLogin& startAtLogin() = 0;
};

// A desktop that plays each role itself but the window focus, the files and the locale, which it
// keeps apart.
class AllInOneDesktop : public Desktop,
                        public Shell,
                        public Keyboard,
                        public Clock,
                        public ProgramContext,
                        public UserNotification,
                        public StartAtLogin {
public:
    Shell& shell() override { return *this; }
    Keyboard& keyboard() override { return *this; }
    const Clock& clock() const override { return *this; }
    ProgramContext& program() override { return *this; }
    UserNotification& notification() override { return *this; }
    StartAtLogin& startAtLogin() override { return *this; }
};

}  // namespace tav
