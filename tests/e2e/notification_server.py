#!/usr/bin/python3
"""A notification service of the test's own on the session bus: each Notify call is written to
RECORD as one line, summary and body with their line ends shown as \\n; READY is made once the
name is owned. Usage: notification_server.py RECORD READY [CAPABILITY ...]"""
import sys

from gi.repository import Gio, GLib

record, ready, capabilities = sys.argv[1], sys.argv[2], sys.argv[3:]

INTERFACE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  </interface>
</node>"""


def on_call(connection, sender, path, interface, method, parameters, invocation):
    if method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (capabilities,)))
        return
    app, _, icon, summary, body, _, hints, _ = parameters.unpack()
    with open(record, "a", encoding="utf-8") as out:
        out.write("|".join([app, icon, hints.get("desktop-entry", ""), summary, body.replace("\n", "\\n")]) + "\n")
    invocation.return_value(GLib.Variant("(u)", (1,)))


def on_bus(connection, name):
    info = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    connection.register_object("/org/freedesktop/Notifications", info.interfaces[0], on_call, None, None)


def on_name(connection, name):
    open(ready, "w").close()


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.Notifications", Gio.BusNameOwnerFlags.NONE,
                 on_bus, on_name, lambda *_: sys.exit(1))
GLib.MainLoop().run()
