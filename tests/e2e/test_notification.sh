#!/usr/bin/env bash
# The notification after a failed -auto, caught by a notification service of the test's own on a
# private session bus: one for a failing run, none for a succeeding one, none with Notify=0; a
# service that is installed but not running is started by the bus (D-Bus activation) and shows
# it; a run is never held long by a bus that is missing or never answers; a window run that fails
# and closes the window (Exit After Launch) sends one too.
source "$(dirname "$0")/lib.sh"

command -v dbus-daemon >/dev/null || fail "dbus-daemon is not installed"
/usr/bin/python3 -c 'from gi.repository import Gio' 2>/dev/null || fail "python3-gi is not installed"

# The bus, on which the test's own service is installed for activation: started by the bus, it
# leaves a marker and records as a running one does.
mkdir -p "$E2E_DIR/services"
record=$E2E_DIR/notifications
cat >"$E2E_DIR/activated-service" <<SERVICE
#!/bin/sh
touch "$E2E_DIR/activated"
echo \$\$ >"$E2E_DIR/activated-pid"
exec /usr/bin/python3 "$E2E_LIB/notification_server.py" "$record" "$E2E_DIR/activated-ready" body
SERVICE
chmod +x "$E2E_DIR/activated-service"
cat >"$E2E_DIR/services/org.freedesktop.Notifications.service" <<SERVICE
[D-BUS Service]
Name=org.freedesktop.Notifications
Exec=$E2E_DIR/activated-service
SERVICE
cat >"$E2E_DIR/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$E2E_DIR/bus</listen>
  <servicedir>$E2E_DIR/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$E2E_DIR/bus.conf" --nofork --nopidfile >"$E2E_DIR/bus.log" 2>&1 &
E2E_PIDS+=($!)
until [ -S "$E2E_DIR/bus" ]; do sleep 0.05; done
bus="unix:path=$E2E_DIR/bus"

# Starts the test's notification service with these capabilities.
start_service() {
  rm -f "$E2E_DIR/ready"
  DBUS_SESSION_BUS_ADDRESS=$bus /usr/bin/python3 "$E2E_LIB/notification_server.py" "$record" "$E2E_DIR/ready" "$@" &
  SERVICE_PID=$!
  E2E_PIDS+=("$SERVICE_PID")
  local deadline=$((SECONDS + 20))
  until [ -e "$E2E_DIR/ready" ]; do
    [ $SECONDS -lt $deadline ] || fail "the notification service did not start"
    sleep 0.05
  done
}
stop_service() {
  kill "$SERVICE_PID"
  wait "$SERVICE_PID" 2>/dev/null || true
}

# One -auto run: NAME STATUS LIST SETTINGS EXPECTED [VARIABLE=VALUE ...]. LIST and SETTINGS are
# printf formats ("-" for no settings file); EXPECTED the notifications recorded, one a line
# (app|icon|desktop entry|summary|body), "" for none. The run must end within a few seconds.
expect_notified() {
  local name=$1 status=$2 list=$3 settings=$4 expected=$5 folder actual=0 started
  shift 5
  folder=$(program_folder)
  printf "$list" >"$folder/autostart.cfg"
  [ "$settings" = - ] || printf "$settings" >"$folder/Tavrolin.cfg"
  : >"$record"
  started=$SECONDS
  (cd "$folder" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u INVOCATION_ID LC_ALL=C \
    DBUS_SESSION_BUS_ADDRESS=$bus "$@" timeout 60 ./tavrolin -auto) >"$folder/stdout" 2>"$folder/stderr" || actual=$?
  [ "$actual" = "$status" ] || fail "$name: status $actual, expected $status; stderr: $(cat "$folder/stderr")"
  # Under the sanitizers a fault's status may be the failed run's own.
  ! grep -q 'Sanitizer\|GLib.*WARNING\|CRITICAL' "$folder/stderr" || fail "$name: $(cat "$folder/stderr")"
  # A second of entries' pauses, and a second at most for the bus; more means a wait without a bound.
  [ $((SECONDS - started)) -le 6 ] || fail "$name: the run took $((SECONDS - started)) s"
  [ "$(cat "$record")" = "$expected" ] || fail "$name: the service got '$(cat "$record")', expected '$expected'"
  [ "${ACTIVATION:-no}" = yes ] || [ ! -e "$E2E_DIR/activated" ] || fail "$name: the bus started the service, which was running"
  grep -qi notify "$folder/Tavrolin.cfg" && [ "$settings" = - ] && fail "$name: the program wrote Notify into $(cat "$folder/Tavrolin.cfg")"
  echo "ok: $name"
}

terminal='To see the whole log, run tavrolin -auto in a terminal.'
failing='/bin/true\r\n/nonexistent/x\r\n'

start_service body
expect_notified "a failing run" 1 "$failing" - \
  "Tavrolin|org.tavrolin.Tavrolin|org.tavrolin.Tavrolin|Tavrolin: 1 of 2 entries did not start|Launching /nonexistent/x with no commands... Error 3\\n$terminal"
expect_notified "commands not typed" 1 '/bin/true,0|ENTER\r\n' - \
  "Tavrolin|org.tavrolin.Tavrolin|org.tavrolin.Tavrolin|Tavrolin: commands of 1 of 1 entry were not typed|Command ENTER not typed: no key route: there is no X display (DISPLAY is not set)\\n$terminal"
expect_notified "a succeeding run" 0 '/bin/true\r\n' - ""
expect_notified "Notify=0" 1 "$failing" 'Notify=0\r\n' ""
stop_service

# A service that reads markup gets the texts escaped.
start_service body body-markup
expect_notified "markup escaped" 1 '/nonexistent/a&b<c>\r\n' - \
  "Tavrolin|org.tavrolin.Tavrolin|org.tavrolin.Tavrolin|Tavrolin: 1 of 1 entry did not start|Launching /nonexistent/a&amp;b&lt;c&gt; with no commands... Error 3\\n$terminal"
stop_service

# Installed, not running: the call itself has the bus start it, within the call's bound.
ACTIVATION=yes expect_notified "a service started by the bus" 1 "$failing" - \
  "Tavrolin|org.tavrolin.Tavrolin|org.tavrolin.Tavrolin|Tavrolin: 1 of 2 entries did not start|Launching /nonexistent/x with no commands... Error 3\\n$terminal"
[ -e "$E2E_DIR/activated" ] || fail "the bus did not start the service"
kill "$(cat "$E2E_DIR/activated-pid")"
rm -f "$E2E_DIR/activated"

# No bus at all: none in the environment and none in the runtime folder.
mkdir -m 700 "$E2E_DIR/runtime"
expect_notified "no session bus" 1 "$failing" - "" DBUS_SESSION_BUS_ADDRESS= XDG_RUNTIME_DIR="$E2E_DIR/runtime"

# A bus socket that takes the connection and never answers.
/usr/bin/python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(8); open(sys.argv[2], "w").close()
c = s.accept(); time.sleep(120)' "$E2E_DIR/silent" "$E2E_DIR/silent-ready" &
E2E_PIDS+=($!)
until [ -e "$E2E_DIR/silent-ready" ]; do sleep 0.05; done
expect_notified "a bus that never answers" 1 "$failing" - "" DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_DIR/silent"

# A window run with failures that closes the window (Exit After Launch, the default) takes its
# log along: one notification says what failed.
start_desktop
start_service body
folder=$(program_folder)
printf "$failing" >"$folder/autostart.cfg"
: >"$record"
(cd "$folder" && exec env DBUS_SESSION_BUS_ADDRESS=$bus LC_ALL=C ./tavrolin) >"$folder/stdout" 2>"$folder/stderr" &
PROGRAM_PID=$!
E2E_PIDS+=("$PROGRAM_PID")
id=$(wait_window "Quellmar Tavrolin")
click_twips "$id" 10620 105 1560 495
expect_clean_exit "$folder/stderr"
expected="Tavrolin|org.tavrolin.Tavrolin|org.tavrolin.Tavrolin|Tavrolin: 1 of 2 entries did not start|Launching /nonexistent/x with no commands... Error 3\\nTo keep the log window open after a run, uncheck \"Exit After Launch\"."
[ "$(cat "$record")" = "$expected" ] || fail "a window run: the service got '$(cat "$record")', expected '$expected'"
stop_service
echo "ok: a window run that closed the window"
