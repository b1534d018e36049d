#!/usr/bin/env bash
# Keys on GNOME: headless mutter with its session bus, xdg-desktop-portal and
# xdg-desktop-portal-gnome; a Qt line edit started by an entry records its text. The program types
# through the RemoteDesktop portal once the consent dialog is answered (with keys sent through
# mutter's own RemoteDesktop interface); a character off the layout is refused with the reason,
# and a refused consent is reported and the run goes on.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"

command -v mutter >/dev/null || skip "mutter is not installed"
command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed"
[ -x /usr/libexec/xdg-desktop-portal-gnome ] || skip "xdg-desktop-portal-gnome is not installed"
wayland_session_setup
helpers=$(shared_e2e_helpers line_edit_recorder mutter_keys)

# The session: its bus, mutter on it, and the portals activated with the display in their environment.
cat >"$E2E_DIR/session.sh" <<'SESSION'
#!/bin/sh
echo "$DBUS_SESSION_BUS_ADDRESS" >"$1/bus"
export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland
mutter --headless --virtual-monitor 1024x768 --wayland --no-x11 --wayland-display wayland-tavrolin &
while [ ! -S "$XDG_RUNTIME_DIR/wayland-tavrolin" ]; do sleep 0.1; done
dbus-update-activation-environment WAYLAND_DISPLAY=wayland-tavrolin XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland
echo ready >"$1/ready"
wait
SESSION
chmod 755 "$E2E_DIR/session.sh"
session_files="$WAYLAND_HOME/session"
as_wayland_user mkdir -p "$session_files"
start_compositor "$E2E_DIR/session.log" dbus-run-session -- "$E2E_DIR/session.sh" "$session_files"
deadline=$((SECONDS + 30))
until [ -s "$session_files/ready" ]; do
  [ $SECONDS -lt $deadline ] || fail "mutter did not start: $(tail -n5 "$E2E_DIR/session.log")"
  sleep 0.1
done
export DBUS_SESSION_BUS_ADDRESS
DBUS_SESSION_BUS_ADDRESS=$(cat "$session_files/bus")

received="$WAYLAND_HOME/received"
printf '#!/bin/sh\nexec env QT_QPA_PLATFORM=wayland "%s" "%s"\n' "$helpers/line_edit_recorder" "$received" >"$E2E_DIR/recorder"
chmod 755 "$E2E_DIR/recorder"

# Answers the consent dialog with these keysyms once the program has asked the portal (its GNOME
# part runs), and again every few seconds until the program has the answer (the dialog may map
# late): until DONE (a command) succeeds, for at most 30 s.
answer_consent() {
  local done=$1 deadline=$((SECONDS + 30))
  shift
  until pgrep -u "$WAYLAND_USER" -f xdg-desktop-portal-gnome >/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the program did not ask the portal: $(cat "$folder/stderr")"
    sleep 0.2
  done
  until sleep 2 && as_wayland_user "$helpers/mutter_keys" "$@" && sleep 2 && $done; do
    [ $SECONDS -lt $deadline ] || fail "the consent dialog took no answer: $(cat "$folder/stderr")"
  done
}
typed() { [ -s "$received" ]; }
ended() { ! kill -0 "$PROGRAM_PID" 2>/dev/null; }

folder=$(program_folder)
printf '%s,2500|"H+ello","é","w+(or)ld 42"\r\n' "$E2E_DIR/recorder" >"$folder/autostart.cfg"
start_auto_in_session "$folder" wayland-tavrolin
answer_consent typed ff09 20 ff09 ff09 ff09 ff0d  # Tab, space, Tab, Tab, Tab, Return: allow
expect_exit_status 1 "$folder/stderr"  # a command was not typed
wait_bytes "$received" 'HEllowORld 42' 20 "$folder/stderr"
grep -q 'Cannot send keystrokes: the compositor.s keyboard layout has no key for "é", and the RemoteDesktop portal' \
  "$folder/stderr" || fail "a character off the layout was not refused with the reason: $(cat "$folder/stderr")"
echo "gnome: the keys arrived through the portal once the consent was given"

stamps="$WAYLAND_HOME/stamps"
printf '#!/bin/sh\necho started >>"%s"\n' "$stamps" >"$E2E_DIR/stamp"
chmod 755 "$E2E_DIR/stamp"
folder=$(program_folder)
printf '%s,500|"abc","def"\r\n%s,0\r\n' "$E2E_DIR/stamp" "$E2E_DIR/stamp" >"$folder/autostart.cfg"
start_auto_in_session "$folder" wayland-tavrolin
answer_consent ended ff09 ff1b  # Tab into the dialog, Escape: refuse
expect_exit_status 1 "$folder/stderr"  # a command was not typed
[ "$(cat "$stamps")" = $'started\nstarted' ] || fail "after the refused consent the run did not go on"
[ "$(grep -c 'Cannot send keystrokes' "$folder/stderr")" = 1 ] || fail "the refusal was not written once: $(cat "$folder/stderr")"
grep -qx 'Cannot send keystrokes: the user refused to let Tavrolin type keys (RemoteDesktop portal)' "$folder/stderr" ||
  fail "the refused consent was not reported: $(cat "$folder/stderr")"
echo "gnome: a refused consent is reported once and the run goes on"
echo "PASS: keys on GNOME"
