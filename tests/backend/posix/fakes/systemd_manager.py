# A stand-in for the systemd user manager on a private bus: it owns org.freedesktop.systemd1 and
# writes each StartTransientUnit call it gets to RECORD, one line of name|mode|pids|collect
# mode|description|auxiliary units, then accepts it, refuses it, or never answers.
# Usage: /usr/bin/python3 systemd_manager.py ADDRESS accept|refuse|silent RECORD
# RECORD.ready appears once the name is owned.
import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node><interface name="org.freedesktop.systemd1.Manager">
  <method name="StartTransientUnit">
    <arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="a(sv)" direction="in"/><arg type="a(sa(sv))" direction="in"/>
    <arg type="o" direction="out"/>
  </method>
</interface></node>"""

address, answer, record = sys.argv[1:4]
unanswered = []


def start_transient_unit(connection, sender, path, interface, method, parameters, invocation):
    name, mode, properties, auxiliary = parameters.unpack()
    values = dict(properties)
    line = "|".join([name, mode, ",".join(str(pid) for pid in values.get("PIDs", [])),
                     values.get("CollectMode", ""), values.get("Description", ""), str(len(auxiliary))])
    with open(record, "a", encoding="utf-8") as out:
        out.write(line + "\n")
    if answer == "accept":
        invocation.return_value(GLib.Variant("(o)", ("/org/freedesktop/systemd1/job/1",)))
    elif answer == "refuse":
        invocation.return_dbus_error("org.freedesktop.systemd1.UnitExists", "Unit %s already exists." % name)
    else:
        unanswered.append(invocation)


bus = Gio.DBusConnection.new_for_address_sync(
    address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
    None, None)
node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
bus.register_object("/org/freedesktop/systemd1", node.interfaces[0], start_transient_unit, None, None)
bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
              GLib.Variant("(su)", ("org.freedesktop.systemd1", 4)), None, Gio.DBusCallFlags.NONE, -1, None)
open(record + ".ready", "w").close()
GLib.MainLoop().run()
