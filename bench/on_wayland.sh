#!/usr/bin/env bash
# Runs bench_typing's Route benchmarks on a headless compositor (as the tests' unprivileged user
# where run as root): on sway through the virtual keyboard into an xterm on Xwayland, on KWin
# through its fake input into a Qt line edit. With BENCH=bench_focus on KWin: the look at the focus
# through KWin's scripting, beside the line edit's window.
# Usage: [BENCH=bench_focus] bench/on_wayland.sh sway|kwin [BUILD_FOLDER] [Google Benchmark options]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
compositor=${1:?which compositor: sway or kwin}
build=$(cd "${2:-$here/../build}" && pwd)
shift $(($# < 2 ? $# : 2))
bench=${BENCH:-bench_typing}
[ -x "$build/bench/$bench" ] || { echo "no $build/bench/$bench: build it first" >&2; exit 1; }
export TAVROLIN="$build/tavrolin" TAVROLIN_BUILD=$build

source "$here/../tests/e2e/lib.sh"
source "$here/../tests/e2e/wayland_lib.sh"
wayland_session_setup
install -m 755 "$build/bench/$bench" "$E2E_DIR/$bench"
display=
case $compositor in
sway)
  start_sway_with_xwayland
  socket=$SWAY_SOCKET display=$XWAYLAND_DISPLAY
  as_wayland_user env DISPLAY="$display" WAYLAND_DISPLAY="$socket" LC_ALL=C.UTF-8 \
    xterm -u8 -title receiver -e sh -c 'stty raw -echo; exec cat >/dev/null' &
  ;;
kwin)
  mkdir -p "$E2E_DIR/bin"
  cp "$(command -v kwin_wayland)" "$E2E_DIR/bin/kwin_wayland"  # without the file capability, as the tests do
  # KWin's session bus, where its scripting is, told by a child of its own.
  printf '#!/bin/sh\necho "$DBUS_SESSION_BUS_ADDRESS" >"%s/bus"\nwhile kill -0 "$PPID" 2>/dev/null; do sleep 1; done\n' \
    "$WAYLAND_HOME" >"$E2E_DIR/bin/tell-bus"
  chmod -R a+rX "$E2E_DIR/bin"
  chmod 755 "$E2E_DIR/bin/tell-bus"
  start_compositor "$E2E_DIR/compositor.log" KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 QT_QPA_PLATFORM=offscreen \
    dbus-run-session -- "$E2E_DIR/bin/kwin_wayland" --virtual --no-lockscreen --no-global-shortcuts \
    --socket wayland-tavrolin --width 1024 --height 768 "$E2E_DIR/bin/tell-bus"
  socket=$(wait_wayland_socket "$E2E_DIR/compositor.log")
  recorder=$(shared_e2e_helpers line_edit_recorder)/line_edit_recorder
  as_wayland_user env WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$recorder" "$WAYLAND_HOME/received" &
  ;;
*) echo "no such compositor: $compositor" >&2; exit 2 ;;
esac
E2E_PIDS+=($!)
sleep 2
# One program for each, seconds apart: sway 1.7 stopped answering here when a new virtual keyboard
# changed its keymap within a second or so of another one's going.
benchmarks=(BM_RouteAscii BM_RouteCjkOffLayout) focus_env=()
if [ "$bench" = bench_focus ]; then
  benchmarks=(BM_Kwin)
  focus_env=(QT_QPA_PLATFORM=wayland DBUS_SESSION_BUS_ADDRESS="$(cat "$WAYLAND_HOME/bus")")
fi
for benchmark in "${benchmarks[@]}"; do
  as_wayland_user env WAYLAND_DISPLAY="$socket" ${display:+DISPLAY="$display"} XDG_SESSION_TYPE=wayland \
    ${focus_env[@]+"${focus_env[@]}"} \
    "$E2E_DIR/$bench" --benchmark_filter="$benchmark" "$@" || true
  sleep 3
done
