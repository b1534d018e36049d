#!/usr/bin/env bash
# Keys into an X client of Xwayland on a wlroots compositor: headless sway with Xwayland, an xterm
# started by an entry records what it receives. Every key the virtual keyboard types must be one
# that X clients see (keycodes up to 255, the layout's own and the lent alike), and a keycode lent
# anew must wait until the client has read what it typed before. XTest forced by TAVROLIN_KEY_ROUTE
# reaches the same window.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"

command -v sway >/dev/null || skip "sway is not installed"
command -v Xwayland >/dev/null || skip "Xwayland is not installed"
command -v xterm >/dev/null || skip "xterm is not installed"
wayland_session_setup

start_sway_with_xwayland
socket=$SWAY_SOCKET
SESSION_ENV=(DISPLAY="$XWAYLAND_DISPLAY")

received="$WAYLAND_HOME/received"
printf '#!/bin/sh\necho $$ >"%s.pid"\nexec env LC_ALL=C.UTF-8 xterm -u8 -title recorder -e sh -c '\''stty raw -echo; exec cat >"%s"'\''\n' \
  "$received" "$received" >"$E2E_DIR/recorder"
chmod 755 "$E2E_DIR/recorder"

russian=абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ
cjk=$(/usr/bin/python3 -c 'print("".join(chr(0x4E00 + i) for i in range(1000)), end="")')

# Each case: the command's text, typed by the route of TAVROLIN_KEY_ROUTE (empty: the session's own).
cases=(
  '|$5€$ a$b'
  "|$russian"
  "|$cjk"
  'xtest|x$y€é'
)
for case in "${cases[@]}"; do
  route=${case%%|*} text=${case#*|}
  rm -f "$received"
  folder=$(program_folder)
  printf '%s,1500|"%s"\r\n' "$E2E_DIR/recorder" "$text" >"$folder/autostart.cfg"
  SESSION_ENV=("${SESSION_ENV[0]}")
  [ -z "$route" ] || SESSION_ENV+=(TAVROLIN_KEY_ROUTE="$route")
  start_auto_in_session "$folder" "$socket"
  # A thousand characters off the layout wait for their keymaps: slow under the sanitizers.
  expect_exit_status 0 "$folder/stderr" 120
  wait_bytes "$received" "$text" 30 "$folder/stderr"
  if grep -q 'Cannot send keystrokes' "$folder/stderr"; then fail "the keys were refused: $(cat "$folder/stderr")"; fi
  kill "$(cat "$received.pid")" 2>/dev/null || true
  echo "sway with Xwayland: ${#text} characters arrived whole in xterm (${route:-virtual keyboard})"
done
echo "PASS: keys into Xwayland on sway"
