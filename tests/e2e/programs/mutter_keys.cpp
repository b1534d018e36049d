// Types keys through mutter's own RemoteDesktop interface (org.gnome.Mutter.RemoteDesktop), which
// answers no consent: the tests use it to answer the portal's consent dialog. Each line on stdin is
// a list of keysyms in hex (keys held together joined by "+"), pressed and released in order a
// moment apart; "sent" is written when the line is done. One session serves every line until stdin
// ends: headless mutter makes a session's keyboard only at its first key, and a window that has the
// focus while its client is still binding that keyboard misses the first keys. So the keyboard is
// made at the start, with a Shift that nothing acts on, before any window maps.
#include <gio/gio.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kSessionInterface = "org.gnome.Mutter.RemoteDesktop.Session";

GVariant* call(GDBusConnection* bus, const char* path, const char* interface, const char* method, GVariant* parameters) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.gnome.Mutter.RemoteDesktop", path, interface, method,
                                                  parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
    if (!reply) {
        std::fprintf(stderr, "mutter_keys: %s: %s\n", method, error->message);
        std::exit(1);
    }
    return reply;
}

void notify(GDBusConnection* bus, const char* session, guint32 keysym, gboolean pressed) {
    g_variant_unref(call(bus, session, kSessionInterface, "NotifyKeyboardKeysym", g_variant_new("(ub)", keysym, pressed)));
}

// A key, or keys held together ("ffe9+73" is Alt+s): pressed in order and released the other way.
void press(GDBusConnection* bus, const char* session, const std::string& chord) {
    std::vector<guint32> keysyms;
    std::istringstream keys{chord};
    for (std::string key; std::getline(keys, key, '+');)
        keysyms.push_back(static_cast<guint32>(std::strtoul(key.c_str(), nullptr, 16)));
    for (const guint32 keysym : keysyms) notify(bus, session, keysym, TRUE);
    for (auto keysym = keysyms.rbegin(); keysym != keysyms.rend(); ++keysym) notify(bus, session, *keysym, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds{300});
}

}  // namespace

int main() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        std::fprintf(stderr, "mutter_keys: no session bus: %s\n", error->message);
        return 1;
    }
    GVariant* created = call(bus, "/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop", "CreateSession",
                             nullptr);
    const gchar* session = nullptr;
    g_variant_get(created, "(&o)", &session);
    g_variant_unref(call(bus, session, kSessionInterface, "Start", nullptr));
    press(bus, session, "ffe1");
    std::cout << "ready" << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream keysyms{line};
        for (std::string chord; keysyms >> chord;) press(bus, session, chord);
        std::cout << "sent" << std::endl;
    }
    g_variant_unref(call(bus, session, kSessionInterface, "Stop", nullptr));
    g_variant_unref(created);
    g_object_unref(bus);
    return 0;
}
