#!/usr/bin/env bash
# Keys on KWin: a virtual KWin session (its permission checks off, as the installed desktop entry's
# X-KDE-Wayland-Interfaces would grant), a Qt line edit started by an entry records its text, and
# the program types through KWin's fake input: the first character, Shift and layout characters
# arrive; a character off KWin's layout is refused with the reason, in its command's log line; an
# xterm on KWin's Xwayland receives "$" too (the layout lists it on a keycode above 255 as well).
# KWin's scripting tells which window has the focus: keys wait for the launched window, not a
# focused decoy's.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"

command -v kwin_wayland >/dev/null || skip "kwin_wayland is not installed"
wayland_session_setup
recorder_program="$(shared_e2e_helpers line_edit_recorder)/line_edit_recorder"

# /usr/bin/kwin_wayland carries a file capability that a container's bounding set may lack; a copy
# under the same name runs without it.
mkdir -p "$E2E_DIR/bin"
cp "$(command -v kwin_wayland)" "$E2E_DIR/bin/kwin_wayland"
# KWin hands its Xwayland display only to what it starts, so a child of its own tells it. The child
# lives as long as KWin, which starts it outside the process group that the test's end stops.
printf '#!/bin/sh\necho "$DBUS_SESSION_BUS_ADDRESS" >"%s/bus"\necho "$DISPLAY" >"%s/display"\nwhile kill -0 "$PPID" 2>/dev/null; do sleep 1; done\n' \
  "$WAYLAND_HOME" "$WAYLAND_HOME" >"$E2E_DIR/bin/tell-display"
chmod 755 "$E2E_DIR/bin/tell-display"
chmod -R a+rX "$E2E_DIR/bin"
start_compositor "$E2E_DIR/kwin.log" KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 QT_QPA_PLATFORM=offscreen \
  dbus-run-session -- "$E2E_DIR/bin/kwin_wayland" --virtual --xwayland --no-lockscreen --no-global-shortcuts \
  --socket wayland-tavrolin --width 1024 --height 768 "$E2E_DIR/bin/tell-display"
socket=$(wait_wayland_socket "$E2E_DIR/kwin.log")

# KWin's own session bus, where its scripting tells the program which window has the focus.
deadline=$((SECONDS + 30))
until [ -s "$WAYLAND_HOME/bus" ]; do
  [ $SECONDS -lt $deadline ] || fail "KWin told no session bus: $(tail -n5 "$E2E_DIR/kwin.log")"
  sleep 0.1
done
SESSION_ENV=(DBUS_SESSION_BUS_ADDRESS="$(cat "$WAYLAND_HOME/bus")")

received="$WAYLAND_HOME/received"
printf '#!/bin/sh\nexec env QT_QPA_PLATFORM=wayland "%s" "%s"\n' "$recorder_program" "$received" >"$E2E_DIR/recorder"
chmod 755 "$E2E_DIR/recorder"

folder=$(program_folder)
printf '%s,2500|"H+ello",  "w+(or)ld 42"\r\n' "$E2E_DIR/recorder" >"$folder/autostart.cfg"
run_auto_in_session "$folder" "$socket"
wait_bytes "$received" 'HEllowORld 42' 20 "$folder/stderr"
if grep -q 'Cannot send keystrokes' "$folder/stderr"; then fail "the keys were refused: $(cat "$folder/stderr")"; fi
# KWin's scripting tells which window has the focus.
if grep -q 'Cannot tell which window' "$folder/stdout"; then fail "KWin's focus was not read: $(cat "$folder/stdout")"; fi
[ -z "$(find "$WAYLAND_RUNTIME" -maxdepth 1 -name 'tavrolin-*.js')" ] || fail "the script's file was left behind"
echo "kwin: the keys arrived through KWin's fake input, the first character included"

folder=$(program_folder)
printf '%s,2500|"a中",  "b"\r\n' "$E2E_DIR/recorder" >"$folder/autostart.cfg"
run_auto_in_session "$folder" "$socket" 1
wait_bytes "$received" 'b' 20 "$folder/stderr"
# The command's own refusal, naming the character: the route itself works, so nothing on standard error.
grep -qF 'Command "a中" not typed: the compositor'"'"'s keyboard layout has no key for the character U+4E2D ("中"), and KWin'"'"'s fake input' \
  "$folder/stdout" || fail "the refusal gives no reason: $(cat "$folder/stdout")"
if grep -q 'Cannot send keystrokes' "$folder/stderr"; then fail "a character was taken for a route failure: $(cat "$folder/stderr")"; fi
echo "kwin: a character off the layout is refused with the reason and types nothing of its command"

deadline=$((SECONDS + 30))
until [ -s "$WAYLAND_HOME/display" ]; do
  [ $SECONDS -lt $deadline ] || fail "KWin told no Xwayland display: $(tail -n5 "$E2E_DIR/kwin.log")"
  sleep 0.1
done
# An entry's program: after SECONDS, an xterm titled TITLE that records every byte in RECEIVED.
write_xterm_recorder() {
  local program=$1 title=$2 received=$3 seconds=${4:-0}
  printf '#!/bin/sh\nsleep %s\nexec env LC_ALL=C.UTF-8 xterm -u8 -title %s -e sh -c '\''stty raw -echo; exec cat >"%s"'\''\n' \
    "$seconds" "$title" "$received" >"$program"
  chmod 755 "$program"
}
xterm_received="$WAYLAND_HOME/xterm-received"
write_xterm_recorder "$E2E_DIR/xterm-recorder" recorder "$xterm_received"
folder=$(program_folder)
printf '%s,2500|"$5$ a$b"\r\n' "$E2E_DIR/xterm-recorder" >"$folder/autostart.cfg"
SESSION_ENV+=(DISPLAY="$(cat "$WAYLAND_HOME/display")")
run_auto_in_session "$folder" "$socket"
wait_bytes "$xterm_received" '$5$ a$b' 20 "$folder/stderr"
echo "kwin: an xterm on Xwayland receives every key, \"\$\" included"

# Keys into the launched window, told by KWin's scripting: with a decoy xterm focused, a program
# that never shows a window gets nothing and is refused after the wait (run beside the next case),
# and an xterm whose window maps 2 s after the delay gets the keys, the decoy none.
in_kwin() { as_wayland_user WAYLAND_DISPLAY="$socket" "${SESSION_ENV[@]}" "$@"; }
decoy="$WAYLAND_HOME/decoy"
in_kwin env LC_ALL=C.UTF-8 xterm -u8 -title decoy -e sh -c "stty raw -echo; exec cat >'$decoy'" >/dev/null 2>&1 &
E2E_PIDS+=($!)
deadline=$((SECONDS + 20))
until decoy_window=$(in_kwin xdotool search --onlyvisible --name '^decoy$' 2>/dev/null | head -n1) && [ -n "$decoy_window" ]; do
  [ $SECONDS -lt $deadline ] || fail "the decoy xterm did not map"
  sleep 0.1
done
in_kwin xdotool windowactivate --sync "$decoy_window"
printf '#!/bin/sh\necho $$ >"%s"\nexec sleep 600\n' "$WAYLAND_HOME/idle-pid" >"$E2E_DIR/idle"
chmod 755 "$E2E_DIR/idle"
# What the program launched runs on after it, detached: the idle program ends with the test.
trap '[ ! -s "$WAYLAND_HOME/idle-pid" ] || kill "$(cat "$WAYLAND_HOME/idle-pid")" 2>/dev/null; wayland_cleanup' EXIT
idle_folder=$(program_folder)
printf '%s,300|"never"\r\n' "$E2E_DIR/idle" >"$idle_folder/autostart.cfg"
start_auto_in_session "$idle_folder" "$socket"
idle_pid=$PROGRAM_PID
late_received="$WAYLAND_HOME/late-received"
write_xterm_recorder "$E2E_DIR/late" late "$late_received" 2.3
folder=$(program_folder)
printf '%s,300|"late",ENTER\r\n' "$E2E_DIR/late" >"$folder/autostart.cfg"
run_auto_in_session "$folder" "$socket"
wait_bytes "$late_received" 'late\r' 10 "$folder/stdout"
sleep 0.5
[ ! -s "$decoy" ] || fail "the decoy got keys: $(od -c "$decoy" | head -n3)"
echo "kwin: a window that maps late gets the keys, the focused decoy none"

# Only KWin may report the focus: another connection that claims the idle program's window has
# it is refused, and nothing is typed.
idle_program=$(program_process "$idle_folder")
unique=$(in_kwin busctl --user list --unique --no-legend 2>/dev/null | awk -v pid="$idle_program" '$2 == pid {print $1; exit}')
[ -n "$unique" ] || fail "the program has no connection on KWin's bus"
if refusal=$(in_kwin gdbus call --session --dest "$unique" --object-path /org/tavrolin/Focus \
  --method org.tavrolin.Focus.Changed "$(cat "$WAYLAND_HOME/idle-pid")" "$(cat "$WAYLAND_HOME/idle-pid")" 2>&1); then
  fail "a report from another connection was taken: $refusal"
fi
[[ "$refusal" == *AccessDenied* ]] || fail "a report from another connection was not refused as such: $refusal"
PROGRAM_PID=$idle_pid
expect_exit_status 1 "$idle_folder/stderr" 60
grep -qxF "Commands [\"never\"] not typed: no window of $E2E_DIR/idle took the focus within 30 s" "$idle_folder/stdout" ||
  fail "the keys that were not typed are not logged: $(cat "$idle_folder/stdout")"
[ ! -s "$decoy" ] || fail "the decoy got keys: $(od -c "$decoy" | head -n3)"
[ -z "$(find "$WAYLAND_RUNTIME" -maxdepth 1 -name 'tavrolin-*.js')" ] || fail "a script's file was left behind"
echo "kwin: a program that never shows a window gets no keys, and the wait ends after 30 s"
echo "PASS: keys on KWin"
