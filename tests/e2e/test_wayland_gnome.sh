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
# The portals' Wayland traffic in the log shows when the consent dialog has the keyboard, and the
# dialog speaks one language whatever the test's locale, so that its Share button's key is Alt+S.
dbus-update-activation-environment WAYLAND_DISPLAY=wayland-tavrolin XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland \
  WAYLAND_DEBUG=client LC_ALL=C.UTF-8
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

# One keyboard of mutter's own for the whole session, made before any window maps.
# In a process group of its own, which the end of the test ends.
set -m
coproc KEYS { as_wayland_user "$helpers/mutter_keys"; }
set +m
remember_group "$KEYS_PID"
read -r -t 30 reply <&"${KEYS[0]}" && [ "$reply" = ready ] || fail "mutter made no keyboard: $(tail -n5 "$E2E_DIR/session.log")"
# The keyboard's comings and goings ("enter", "leave") on the portal's windows, and their count.
keyboard_focus() { grep -o 'wl_keyboard@[0-9]*\.\(enter\|leave\)(' "$E2E_DIR/session.log" | sed 's/.*\.//; s/(//'; }
focused() { keyboard_focus | grep -c enter || true; }

# Answers the consent dialog with these keysyms once it has the keyboard: the portal's GNOME part is
# the only client here that logs its Wayland traffic, and its only window is the dialog, which takes
# the keyboard's focus when it maps. Then waits until DONE (a command) succeeds, for at most 60 s.
answer_consent() {
  local done=$1 before=$2 deadline=$((SECONDS + 60))
  shift 2
  until [ "$(focused)" -gt "$before" ] && [ "$(keyboard_focus | tail -n1)" = enter ]; do
    [ $SECONDS -lt $deadline ] || fail "the consent dialog did not take the keyboard: $(cat "$folder/stderr")"
    sleep 0.2
  done
  echo "$*" >&"${KEYS[1]}"
  read -r -t 30 reply <&"${KEYS[0]}" && [ "$reply" = sent ] || fail "mutter took no keys"
  until $done; do
    [ $SECONDS -lt $deadline ] || fail "the consent dialog took no answer: $(cat "$folder/stderr")"
    sleep 0.2
  done
}
typed() { [ -s "$received" ]; }
ended() { ! kill -0 "$PROGRAM_PID" 2>/dev/null; }

folder=$(program_folder)
printf '%s,2500|"H+ello","é","w+(or)ld 42"\r\n' "$E2E_DIR/recorder" >"$folder/autostart.cfg"
before=$(focused)
start_auto_in_session "$folder" wayland-tavrolin
# The dialog opens with the focus on its switch: space turns it on, and Alt+S is its Share button.
answer_consent typed "$before" 20 ffe9+73
expect_exit_status 1 "$folder/stderr"  # a command was not typed
wait_bytes "$received" 'HEllowORld 42' 20 "$folder/stderr"
grep -qF 'Command "é" not typed: the compositor'"'"'s keyboard layout has no key for the character U+00E9 ("é"), and the RemoteDesktop portal' \
  "$folder/stdout" || fail "a character off the layout was not refused with the reason: $(cat "$folder/stdout")"
if grep -q 'Cannot send keystrokes' "$folder/stderr"; then fail "a character was taken for a route failure: $(cat "$folder/stderr")"; fi
echo "gnome: the keys arrived through the portal once the consent was given"

stamps="$WAYLAND_HOME/stamps"
printf '#!/bin/sh\necho started >>"%s"\n' "$stamps" >"$E2E_DIR/stamp"
chmod 755 "$E2E_DIR/stamp"
folder=$(program_folder)
printf '%s,500|"abc","def"\r\n%s,0\r\n' "$E2E_DIR/stamp" "$E2E_DIR/stamp" >"$folder/autostart.cfg"
before=$(focused)
start_auto_in_session "$folder" wayland-tavrolin
answer_consent ended "$before" ff1b  # Escape: refuse
expect_exit_status 1 "$folder/stderr"  # a command was not typed
[ "$(cat "$stamps")" = $'started\nstarted' ] || fail "after the refused consent the run did not go on"
[ "$(grep -c 'Cannot send keystrokes' "$folder/stderr")" = 1 ] || fail "the refusal was not written once: $(cat "$folder/stderr")"
grep -qx 'Cannot send keystrokes: the user refused to let Tavrolin type keys (RemoteDesktop portal)' "$folder/stderr" ||
  fail "the refused consent was not reported: $(cat "$folder/stderr")"
echo "gnome: a refused consent is reported once and the run goes on"

# The consent never given: SIGTERM while the dialog waits ends the run within a second, no key typed.
: >"$stamps"
folder=$(program_folder)
printf '%s,500|"abc"\r\n%s,0\r\n' "$E2E_DIR/stamp" "$E2E_DIR/stamp" >"$folder/autostart.cfg"
before=$(focused)
start_auto_in_session "$folder" wayland-tavrolin
deadline=$((SECONDS + 60))
until [ "$(focused)" -gt "$before" ] && [ "$(keyboard_focus | tail -n1)" = enter ]; do
  [ $SECONDS -lt $deadline ] || fail "the consent dialog did not open: $(cat "$folder/stderr")"
  sleep 0.2
done
terminate_program_within "$folder" 3
[ "$(cat "$stamps")" = started ] || fail "the run went on after SIGTERM: $(cat "$stamps")"
echo "gnome: SIGTERM ends the wait for the consent"
echo "PASS: keys on GNOME"
