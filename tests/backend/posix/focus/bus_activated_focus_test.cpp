// A launch that the bus activated: its process is the owner of the application's well-known name on
// a private bus of the test's own, and until the name has one, nothing of it has ended.
#include "platform/posix/focus/bus_activated_focus.h"
#include "platform/posix/focus/bus_name_owner.h"

#include <gio/gio.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/private_bus.h"

namespace tav {
namespace {

constexpr const char* kName = "org.tavrolin.Test.Editor";

// The desktop's answer as the test sets it; each launch it was asked about is kept.
struct TellingFocus : WindowFocus {
    FoundWindow find(const Launched& launched) override {
        asked.push_back(launched.process);
        return {answer, 7};
    }
    void activate(const FoundWindow& found) override { activated.push_back(found.window); }
    FocusOnLaunch answer = FocusOnLaunch::Ended;
    std::vector<std::int64_t> asked;
    std::vector<WindowId> activated;
};

// This process owns the name on the bus while it lives.
struct NameOwner {
    explicit NameOwner(const std::string& address) {
        connection.reset(g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr));
        const VariantPtr reply{g_dbus_connection_call_sync(connection.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                           "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", kName, 0u),
                                                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr)};
        if (!reply) throw std::runtime_error{"the name was not given"};
    }
    GObjectPtr<GDBusConnection> connection;
};

struct SessionBusAt {
    explicit SessionBusAt(const std::string& address) {
        if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) before = old;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
    ~SessionBusAt() {
        if (before.empty()) ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        else ::setenv("DBUS_SESSION_BUS_ADDRESS", before.c_str(), 1);
    }
    std::string before;
};

TEST(BusActivatedFocusTest, TheNamesOwnerIsTheLaunchsProcess) {
    fakes::PrivateBus bus;
    const SessionBusAt session{bus.address()};
    Launched activated;
    activated.busName = kName;
    Launched spawned;
    spawned.process = 4321;
    spawned.busName = kName;

    auto desktop = std::make_unique<TellingFocus>();
    TellingFocus& told = *desktop;
    BusActivatedFocus focus{std::move(desktop)};
    // Nobody owns the name yet: the activation is under way, whatever the desktop says of no process.
    EXPECT_EQ(focus.find(activated).focus, FocusOnLaunch::NoWindowYet);
    told.answer = FocusOnLaunch::Unfocused;
    EXPECT_EQ(focus.find(activated).focus, FocusOnLaunch::Unfocused);  // a window with its start-up id

    const NameOwner owner{bus.address()};
    told.answer = FocusOnLaunch::Ended;
    EXPECT_EQ(focus.find(activated).focus, FocusOnLaunch::Ended);
    // A launch that named its process is the desktop's alone.
    EXPECT_EQ(focus.find(spawned).focus, FocusOnLaunch::Ended);
    EXPECT_EQ(told.asked, (std::vector<std::int64_t>{0, 0, ::getpid(), 4321}));
    focus.activate({FocusOnLaunch::Unfocused, 7});
    EXPECT_EQ(told.activated, std::vector<WindowId>{7});
}

TEST(BusActivatedFocusTest, WithoutABusNothingIsOwned) {
    const SessionBusAt session{"unix:path=/nonexistent/bus"};
    EXPECT_EQ(busNameOwner(kName), 0);
}

}  // namespace
}  // namespace tav
