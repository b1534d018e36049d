#!/usr/bin/env bash
# Keys on KWin: a virtual KWin session (its permission checks off, as the installed desktop entry's
# X-KDE-Wayland-Interfaces would grant), a Qt line edit started by an entry records its text, and
# the program types through KWin's fake input: the first character, Shift and layout characters
# arrive; a character off KWin's layout is refused with the reason, in its command's log line; an
# xterm on KWin's Xwayland receives "$" too (the layout lists it on a keycode above 255 as well).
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
xterm_received="$WAYLAND_HOME/xterm-received"
printf '#!/bin/sh\nexec env LC_ALL=C.UTF-8 xterm -u8 -title recorder -e sh -c '\''stty raw -echo; exec cat >"%s"'\''\n' \
  "$xterm_received" >"$E2E_DIR/xterm-recorder"
chmod 755 "$E2E_DIR/xterm-recorder"
folder=$(program_folder)
printf '%s,2500|"$5$ a$b"\r\n' "$E2E_DIR/xterm-recorder" >"$folder/autostart.cfg"
SESSION_ENV+=(DISPLAY="$(cat "$WAYLAND_HOME/display")")
run_auto_in_session "$folder" "$socket"
wait_bytes "$xterm_received" '$5$ a$b' 20 "$folder/stderr"
echo "kwin: an xterm on Xwayland receives every key, \"\$\" included"
echo "PASS: keys on KWin"
