#!/usr/bin/env bash
# The window on a Wayland session (headless sway): on Xwayland where the session has it (an X
# window of the Xwayland server, which the compositor shows as an Xwayland view), natively where it
# has none (the compositor shows an xdg-shell view). Under KWin, which honours the places that X11
# windows ask for, the stored place is where the Xwayland server shows the frame.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"

command -v sway >/dev/null || skip "sway is not installed"
command -v Xwayland >/dev/null || skip "Xwayland is not installed"
wayland_session_setup
chmod 755 "$WAYLAND_HOME"

# Starts sway with these config lines; sets socket.
start_sway() {
  printf '%s\n' "$@" >"$E2E_DIR/sway.conf"
  chmod 644 "$E2E_DIR/sway.conf"
  start_compositor "$E2E_DIR/sway-$RANDOM.log" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$E2E_DIR/sway.conf"
  socket=$(wait_wayland_socket "$WAYLAND_LAST_LOG" 30)
}
stop_sway() {
  local group
  group=$(last_compositor)
  kill -- "-$group" 2>/dev/null || true
  wait "$group" 2>/dev/null || true
  rm -f "$WAYLAND_RUNTIME"/wayland-*
}

# The shell of the compositor's view titled like the program's window, once there is one.
view_shell() {
  local deadline=$((SECONDS + 20)) shell
  while [ $SECONDS -lt $deadline ]; do
    shell=$(as_wayland_user WAYLAND_DISPLAY="$socket" SWAYSOCK="$(ls "$WAYLAND_RUNTIME"/sway-ipc.* 2>/dev/null | head -n1)" \
      swaymsg -t get_tree 2>/dev/null | tr -d '\n ' | grep -o '"name":"QuellmarTavrolin"[^}]*"shell":"[a-z_]*"' |
      sed 's/.*"shell":"\([a-z_]*\)"/\1/' | head -n1)
    [ -n "$shell" ] && { echo "$shell"; return 0; }
    sleep 0.2
  done
  fail "the compositor shows no window titled 'Quellmar Tavrolin'"
}

# Starts the window as the session's user with the environment given; PROGRAM_PID.
start_window() {
  local folder=$1
  shift
  chmod -R a+rX "$folder"
  chown -R "$WAYLAND_USER:" "$folder"
  (cd "$folder" && as_wayland_user WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland "$@" ./tavrolin) \
    >"$folder/stdout" 2>"$folder/stderr" &
  PROGRAM_PID=$!
  E2E_PIDS+=("$PROGRAM_PID")
}

start_sway 'xwayland enable' "exec sh -c 'echo \"\$DISPLAY\" >$WAYLAND_HOME/display'"
deadline=$((SECONDS + 10))
until [ -s "$WAYLAND_HOME/display" ]; do
  [ $SECONDS -lt $deadline ] || fail "sway gave its programs no Xwayland display"
  sleep 0.1
done
xdisplay=$(cat "$WAYLAND_HOME/display")
folder=$(program_folder)
start_window "$folder" DISPLAY="$xdisplay"
[ "$(view_shell)" = xwayland ] || fail "with Xwayland present the window is not on it: $(cat "$folder/stderr")"
as_wayland_user DISPLAY="$xdisplay" xwininfo -root -tree | grep '"Quellmar Tavrolin"' >/dev/null ||
  fail "the Xwayland server has no window 'Quellmar Tavrolin'"
echo "window: on Xwayland where the session has it"
stop_sway
wait_exit "$PROGRAM_PID" 20

start_sway 'xwayland disable'
folder=$(program_folder)
printf 'left=3420\r\ntop=1890\r\n' >"$folder/Tavrolin.cfg"
start_window "$folder"
[ "$(view_shell)" = xdg_shell ] || fail "without Xwayland the window is not a native one: $(cat "$folder/stderr")"
as_wayland_user WAYLAND_DISPLAY="$socket" SWAYSOCK="$(ls "$WAYLAND_RUNTIME"/sway-ipc.* 2>/dev/null | head -n1)" \
  swaymsg -t get_tree | tr -d '\n ' | grep '"app_id":"org.tavrolin.Tavrolin"' >/dev/null ||
  fail "the native window's app_id is not its desktop entry's name"
echo "window: native where the session has no Xwayland"
# A native Wayland window cannot read its place (Qt reports the origin): the stored one stays.
program=$(pgrep -P "$PROGRAM_PID" | head -n1)
kill -TERM "${program:-$PROGRAM_PID}"
wait_exit "$PROGRAM_PID" 20
expect_bytes "$folder/Tavrolin.cfg" 'left=3420\r\ntop=1890\r\n'
echo "window: a native window keeps the stored place it cannot read"
stop_sway

if ! command -v kwin_wayland >/dev/null; then
  echo "window: kwin_wayland is not installed; the place under KWin is not checked"
  echo "PASS: the window on Wayland"
  exit 0
fi
# A copy of kwin_wayland runs where its file capability would stop it (see test_wayland_kwin.sh);
# the program it starts tells the Xwayland display.
mkdir -p "$E2E_DIR/bin"
cp "$(command -v kwin_wayland)" "$E2E_DIR/bin/kwin_wayland"
printf '#!/bin/sh\necho "$DISPLAY" >%s/kwin-display\n' "$WAYLAND_HOME" >"$E2E_DIR/bin/tell"
chmod 755 "$E2E_DIR/bin" "$E2E_DIR/bin/tell" "$E2E_DIR/bin/kwin_wayland"
start_compositor "$E2E_DIR/kwin.log" QT_QPA_PLATFORM=offscreen dbus-run-session -- "$E2E_DIR/bin/kwin_wayland" \
  --virtual --xwayland --no-lockscreen --no-global-shortcuts --socket wayland-tavrolin --width 1024 --height 768 \
  "$E2E_DIR/bin/tell"
socket=$(wait_wayland_socket "$E2E_DIR/kwin.log")
deadline=$((SECONDS + 20))
until [ -s "$WAYLAND_HOME/kwin-display" ]; do
  [ $SECONDS -lt $deadline ] || fail "KWin gave its programs no Xwayland display: $(grep -v "^qt\.|^$" "$E2E_DIR/kwin.log" | tail -n12)"
  sleep 0.1
done
xdisplay=$(cat "$WAYLAND_HOME/kwin-display")
folder=$(program_folder)
printf 'left=3000\r\ntop=1500\r\n' >"$folder/Tavrolin.cfg"
start_window "$folder" DISPLAY="$xdisplay"
# The frame's corner as the X server has it: the client's corner less the frame extents.
deadline=$((SECONDS + 20))
corner=""
until [ "$corner" = "200 100" ]; do
  [ $SECONDS -lt $deadline ] || fail "the frame is at '$corner' on the Xwayland server, not at the stored 200 100"
  sleep 0.2
  id=$(as_wayland_user DISPLAY="$xdisplay" xdotool search --name '^Quellmar Tavrolin$' 2>/dev/null | head -n1) || continue
  [ -n "$id" ] || continue
  info=$(as_wayland_user DISPLAY="$xdisplay" xwininfo -id "$id")
  extents=$(as_wayland_user DISPLAY="$xdisplay" xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  IFS=, read -r frame_left _ frame_top _ <<<"${extents:-0,0,0,0}"
  corner="$(($(awk '/Absolute upper-left X/ {print $NF}' <<<"$info") - frame_left)) $(($(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info") - frame_top))"
done
echo "window: under KWin on Xwayland the stored place is where the frame opens"
echo "PASS: the window on Wayland"
