#!/usr/bin/env bash
# The RemoteDesktop portal's consent never given: a portal of the test's own on a private session
# bus takes the session's requests and never answers them. SIGTERM during the wait for the consent
# ends the run within a second, with nothing typed and the run's own close; the portal is reached
# through TAVROLIN_KEY_ROUTE=portal, so no compositor is needed.
source "$(dirname "$0")/lib.sh"

command -v dbus-daemon >/dev/null || { echo "SKIP: dbus-daemon is not installed"; exit 0; }
/usr/bin/python3 -c 'import gi; gi.require_version("Gio", "2.0")' 2>/dev/null ||
  { echo "SKIP: python3-gi is not installed"; exit 0; }

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$E2E_DIR/bus" >/dev/null 2>&1 &
E2E_PIDS+=($!)
until [ -s "$E2E_DIR/bus" ]; do sleep 0.05; done
export DBUS_SESSION_BUS_ADDRESS
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_DIR/bus")

cat >"$E2E_DIR/portal.py" <<'PY'
import sys
from gi.repository import Gio, GLib

NODE = Gio.DBusNodeInfo.new_for_xml("""
<node><interface name="org.freedesktop.portal.RemoteDesktop">
  <method name="CreateSession"><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <property name="AvailableDeviceTypes" type="u" access="read"/>
  <property name="version" type="u" access="read"/>
</interface></node>""")

def called(connection, sender, path, interface, method, parameters, invocation):
    # The request's handle, and never its Response: a consent dialog nobody answers.
    token = parameters.unpack()[0].get("handle_token", "t")
    name = sender[1:].replace(".", "_")
    invocation.return_value(GLib.Variant("(o)", (f"/org/freedesktop/portal/desktop/request/{name}/{token}",)))
    open(sys.argv[1], "a").write(method + "\n")

def read(connection, sender, path, interface, name):
    return GLib.Variant("u", 1 if name == "AvailableDeviceTypes" else 2)

def acquired(connection, name):
    connection.register_object("/org/freedesktop/portal/desktop", NODE.interfaces[0], called, read, None)

Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE,
                 acquired, lambda *a: open(sys.argv[2], "w").close(), None)
GLib.MainLoop().run()
PY
/usr/bin/python3 "$E2E_DIR/portal.py" "$E2E_DIR/requests" "$E2E_DIR/portal-ready" &
E2E_PIDS+=($!)
until [ -e "$E2E_DIR/portal-ready" ]; do sleep 0.05; done

stamps="$E2E_DIR/stamps"
printf '#!/bin/sh\necho started >>"%s"\n' "$stamps" >"$E2E_DIR/stamp"
chmod +x "$E2E_DIR/stamp"
folder=$(program_folder)
printf '%s,0|"abc"\r\n%s,0\r\n' "$E2E_DIR/stamp" "$E2E_DIR/stamp" >"$folder/autostart.cfg"
(cd "$folder" && exec env -u DISPLAY -u WAYLAND_DISPLAY TAVROLIN_KEY_ROUTE=portal ./tavrolin -auto) \
  >"$folder/stdout" 2>"$folder/stderr" &
PROGRAM_PID=$!
E2E_PIDS+=("$PROGRAM_PID")
deadline=$((SECONDS + 20))
until grep -q CreateSession "$E2E_DIR/requests" 2>/dev/null; do
  [ $SECONDS -lt $deadline ] || fail "the program asked the portal for no session: $(cat "$folder/stderr")"
  sleep 0.05
done
sleep 1  # well into the wait for the answer
kill -TERM "$PROGRAM_PID"
ended_within "$PROGRAM_PID" 3 || fail "SIGTERM did not end the wait for the portal's consent"
status=0
wait "$PROGRAM_PID" || status=$?
[ $status -lt 128 ] || fail "the program ended by signal $((status - 128)) instead of its own close"
[ "$(cat "$stamps")" = started ] || fail "the run went on after SIGTERM: $(cat "$stamps")"
echo "portal: SIGTERM ends the wait for a consent that never comes"
echo "PASS: a portal that never answers"
