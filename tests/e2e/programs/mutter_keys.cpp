// Types keys through mutter's own RemoteDesktop interface (org.gnome.Mutter.RemoteDesktop), which
// answers no consent: the tests use it to answer the portal's consent dialog. Each argument is a
// keysym in hex; the keys are pressed and released in order, a moment apart.
#include <gio/gio.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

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

}  // namespace

int main(int argc, char** argv) {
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
    const char* kSession = "org.gnome.Mutter.RemoteDesktop.Session";
    g_variant_unref(call(bus, session, kSession, "Start", nullptr));
    for (int i = 1; i < argc; ++i) {
        const auto keysym = static_cast<guint32>(std::strtoul(argv[i], nullptr, 16));
        for (const gboolean pressed : {gboolean{TRUE}, gboolean{FALSE}})
            g_variant_unref(call(bus, session, kSession, "NotifyKeyboardKeysym", g_variant_new("(ub)", keysym, pressed)));
        std::this_thread::sleep_for(std::chrono::milliseconds{300});
    }
    g_variant_unref(call(bus, session, kSession, "Stop", nullptr));
    g_variant_unref(created);
    g_object_unref(bus);
    return 0;
}
