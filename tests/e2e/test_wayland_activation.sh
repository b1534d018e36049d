#!/usr/bin/env bash
# Launched programs get what lets them take the focus: on Wayland (headless sway) a fresh
# xdg-activation token for each launch in XDG_ACTIVATION_TOKEN, on X11 a startup notification id
# in DESKTOP_STARTUP_ID, both for a program started directly and for a .desktop entry that GIO starts.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"

wayland_session_setup
chmod 755 "$WAYLAND_HOME"
tokens="$WAYLAND_HOME/tokens"
printf '#!/bin/sh\necho "direct ${XDG_ACTIVATION_TOKEN:-none} ${DESKTOP_STARTUP_ID:-none}" >>"%s"\n' "$tokens" >"$E2E_DIR/direct"
printf '#!/bin/sh\necho "gio ${XDG_ACTIVATION_TOKEN:-none} ${DESKTOP_STARTUP_ID:-none}" >>"%s"\n' "$tokens" >"$E2E_DIR/viagio"
chmod 755 "$E2E_DIR/direct" "$E2E_DIR/viagio"
printf '[Desktop Entry]\nType=Application\nName=Via GIO\nExec=%s\n' "$E2E_DIR/viagio" >"$E2E_DIR/viagio.desktop"
chmod 644 "$E2E_DIR/viagio.desktop"
list() { printf '%s,0\r\n%s,0\r\n%s,0\r\n' "$E2E_DIR/direct" "$E2E_DIR/viagio.desktop" "$E2E_DIR/direct" >"$1/autostart.cfg"; }
wait_lines() {
  local deadline=$((SECONDS + 10))
  until [ "$(wc -l <"$tokens" 2>/dev/null || echo 0)" -ge 3 ]; do
    [ $SECONDS -lt $deadline ] || fail "not every launch recorded its environment: $(cat "$tokens" 2>/dev/null)"
    sleep 0.1
  done
}

if command -v sway >/dev/null; then
  printf 'xwayland disable\n' >"$E2E_DIR/sway.conf"
  chmod 644 "$E2E_DIR/sway.conf"
  start_compositor "$E2E_DIR/sway.log" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$E2E_DIR/sway.conf"
  socket=$(wait_wayland_socket "$E2E_DIR/sway.log")
  folder=$(program_folder)
  list "$folder"
  run_auto_in_session "$folder" "$socket"
  wait_lines
  # Each launch has a token of its own, in both names.
  awk '$2 == "none" || $2 != $3 { exit 1 }' "$tokens" || fail "a launch had no activation token: $(cat "$tokens")"
  [ "$(cut -d' ' -f2 "$tokens" | sort -u | wc -l)" = 3 ] || fail "launches shared a token: $(cat "$tokens")"
  grep -q '^gio ' "$tokens" || fail "the .desktop entry was not started"
  echo "activation: each Wayland launch has a fresh xdg-activation token"
else
  echo "activation: sway is not installed; the Wayland part is skipped"
fi

rm -f "$tokens"
start_desktop
folder=$(program_folder)
list "$folder"
(cd "$folder" && exec env -u WAYLAND_DISPLAY XDG_SESSION_TYPE=x11 ./tavrolin -auto) >"$folder/stdout" 2>"$folder/stderr" &
PROGRAM_PID=$!
E2E_PIDS+=("$PROGRAM_PID")
expect_clean_exit "$folder/stderr"
wait_lines
awk '$2 != "none" || $3 !~ /^tavrolin-/ { exit 1 }' "$tokens" || fail "an X11 launch had no startup id: $(cat "$tokens")"
[ "$(cut -d' ' -f3 "$tokens" | sort -u | wc -l)" = 3 ] || fail "launches shared a startup id: $(cat "$tokens")"
echo "activation: each X11 launch has a startup notification id"
echo "PASS: activation"
