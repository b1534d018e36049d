#!/usr/bin/env bash
# The test libraries find displays of their own whatever else runs: with the displays they would
# pick held by a listener of the test's own (helpers/hold_displays.py), the X server of
# start_desktop, the display that nobody serves and a compositor's Xwayland each get one that
# nobody holds.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"

/usr/bin/python3 "$E2E_LIB/helpers/hold_displays.py" "$E2E_DIR/holding" &
E2E_PIDS+=($!)
for _ in $(seq 100); do [ -s "$E2E_DIR/holding" ] && break; sleep 0.1; done
[ -s "$E2E_DIR/holding" ] || fail "the listener could hold no displays"
held=$(cat "$E2E_DIR/holding")
echo "held: $held"
is_held() { [[ " $held " == *" $1 "* ]]; }

start_desktop
is_held "${DISPLAY#:}" && fail "start_desktop took the held display $DISPLAY"
xdpyinfo >/dev/null 2>&1 || fail "the X server of start_desktop does not answer on $DISPLAY"
echo "ok: start_desktop on $DISPLAY"

dead=$(unserved_display)
is_held "$dead" && fail "the display that nobody serves is the held :$dead"
timeout 10 env DISPLAY=":$dead" xdpyinfo >/dev/null 2>&1 && fail "a server answers on the unserved :$dead"
echo "ok: nobody serves :$dead"

if command -v sway >/dev/null && command -v Xwayland >/dev/null; then
  wayland_session_setup
  chmod 755 "$WAYLAND_HOME"
  printf '%s\n' 'xwayland enable' "exec sh -c 'echo \"\$DISPLAY\" >$WAYLAND_HOME/display'" >"$E2E_DIR/sway.conf"
  chmod 644 "$E2E_DIR/sway.conf"
  # Its first start ends at once, as a compositor that lost its display in a race does: it is
  # started again.
  start_compositor "$E2E_DIR/sway.log" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sh -c 'mkdir "$1" 2>/dev/null && exit 1; exec sway -c "$2"' guard "$WAYLAND_HOME/started" "$E2E_DIR/sway.conf"
  wait_wayland_socket "$E2E_DIR/sway.log" >/dev/null
  deadline=$((SECONDS + 20))
  until [ -s "$WAYLAND_HOME/display" ]; do
    [ $SECONDS -lt $deadline ] || fail "sway gave its programs no Xwayland display: $(tail -n5 "$E2E_DIR/sway.log")"
    sleep 0.1
  done
  xdisplay=$(cat "$WAYLAND_HOME/display")
  is_held "${xdisplay#:}" && fail "sway's Xwayland took the held display $xdisplay"
  as_wayland_user DISPLAY="$xdisplay" xdpyinfo >/dev/null 2>&1 || fail "sway's Xwayland does not answer on $xdisplay"
  echo "ok: sway, started again, with its Xwayland on $xdisplay"
else
  echo "sway or Xwayland is not installed: the compositor's part is left out"
fi
echo "PASS: displays of their own beside displays held by others"
