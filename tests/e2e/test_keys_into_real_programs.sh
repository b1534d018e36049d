#!/usr/bin/env bash
# Keys into the launched window of real Debian programs, each with a focused decoy terminal that
# must get nothing: xedit, an X program that sets no _NET_WM_PID (told by X-Resource); a text file
# whose default editor is gedit, which the session bus starts (told by its well-known name's owner);
# a hand-off to a running mousepad (told by the start-up id on its client leader). Each document
# holds the typed text, saved by the keys themselves.
source "$(dirname "$0")/lib.sh"

skip() {
  echo "SKIP: $*"
  exit 77
}
for program in xedit gedit mousepad dbus-daemon busctl; do
  command -v "$program" >/dev/null || skip "$program is not installed (scripts/packages-test)"
done

start_desktop
# A session bus of the test's own, which can start gedit and nothing else (no portal).
mkdir -p "$E2E_DIR/services"
cp /usr/share/dbus-1/services/org.gnome.gedit.service "$E2E_DIR/services/" 2>/dev/null ||
  skip "gedit's D-Bus service file is not installed"
cat >"$E2E_DIR/bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:dir=$E2E_DIR</listen>
  <servicedir>$E2E_DIR/services</servicedir>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
CONF
# The programs' own settings stay in memory, their files in the test's folder.
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
export XDG_CONFIG_HOME="$E2E_DIR/config" XDG_DATA_HOME="$E2E_DIR/data" XDG_CACHE_HOME="$E2E_DIR/cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications" "$XDG_CACHE_HOME"
printf '[Default Applications]\ntext/plain=org.gnome.gedit.desktop\n' >"$XDG_DATA_HOME/applications/mimeapps.list"
dbus-daemon --config-file="$E2E_DIR/bus.conf" --nofork --print-address=5 --print-pid=6 5>"$E2E_DIR/bus-address" \
  6>"$E2E_DIR/bus-pid" &
until [ -s "$E2E_DIR/bus-pid" ]; do sleep 0.05; done
E2E_PIDS+=("$(cat "$E2E_DIR/bus-pid")")
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_DIR/bus-address")
export DBUS_SESSION_BUS_ADDRESS

start_decoy

# What the bus started (gedit) is no child of ours: ended by its pid, as the bus names it.
end_bus_name() {
  local pid
  pid=$(busctl --user call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus \
    GetConnectionUnixProcessID s "$1" 2>/dev/null | awk '{print $2}') || true
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
}
trap 'end_bus_name org.gnome.gedit; e2e_cleanup' EXIT

# Runs -auto on the entry LINE over the focused decoy; expects status 0, the DOCUMENT to hold
# BYTES in time, and the decoy to have got nothing.
keys_reach_document() {
  local line=$1 document=$2 bytes=$3 folder
  focus_decoy
  folder=$(program_folder)
  printf '%s\r\n' "$line" >"$folder/autostart.cfg"
  start_program "$folder" -auto
  expect_exit_status 0 "$folder/stderr" 60
  wait_bytes "$document" "$bytes" 20 "$folder/stdout"
  sleep 0.5
  expect_bytes "$decoy" ''
}

# xedit sets no _NET_WM_PID on its window; ^X^S saves its file.
printf 'orig\n' >"$E2E_DIR/xedit.txt"
printf '#!/bin/sh\nexec xedit "%s"\n' "$E2E_DIR/xedit.txt" >"$E2E_DIR/xedit"
chmod +x "$E2E_DIR/xedit"
keys_reach_document "$E2E_DIR/xedit,300|\"typed^x^s\"" "$E2E_DIR/xedit.txt" 'typedorig\n'
xdotool search --name '^xedit$' windowkill 2>/dev/null || true
echo "real programs: xedit, whose window names no pid, gets the keys, the focused decoy none"

# A text file opened by its default application, gedit, which the bus activates: no process of
# ours; keys after 300 ms.
printf 'orig\n' >"$E2E_DIR/gedit.txt"
keys_reach_document "$E2E_DIR/gedit.txt,300|\"typed^s\"" "$E2E_DIR/gedit.txt" 'typedorig\n'
end_bus_name org.gnome.gedit
echo "real programs: a document whose editor the bus activates gets the keys, the focused decoy none"

# A second mousepad hands its file to the running one and ends; the running one's window takes
# the keys.
printf 'first\n' >"$E2E_DIR/first.txt"
printf 'orig\n' >"$E2E_DIR/handed.txt"
mousepad "$E2E_DIR/first.txt" >/dev/null 2>&1 &
E2E_PIDS+=($!)
wait_window "$E2E_DIR/first.txt - Mousepad" 30 >/dev/null
printf '#!/bin/sh\nexec mousepad "%s"\n' "$E2E_DIR/handed.txt" >"$E2E_DIR/mousepad"
chmod +x "$E2E_DIR/mousepad"
keys_reach_document "$E2E_DIR/mousepad,300|\"typed^s\"" "$E2E_DIR/handed.txt" 'typedorig\n'
cmp -s "$E2E_DIR/first.txt" <(printf 'first\n') || fail "the running mousepad's first file changed: $(cat "$E2E_DIR/first.txt")"
echo "real programs: a hand-off to a running mousepad types into the file it was given, the focused decoy none"
echo "PASS: keys into real programs"
