#!/usr/bin/env bash
# Start to window as a user sees it, timed from outside the program: from the launch by a shell to
# the moment `xdotool search --onlyvisible` finds a viewable window of the title, under Xvfb and
# openbox, polled without pause. Tavrolin with an empty list and the bare Qt window with the same
# controls and captions (bench/reference/bare_qt_window.cpp) run by turns; prints the medians and
# their ratio. bench_startup times the same from inside (the frame's MapNotify, seen by an X client
# of its own), which leaves out what the polling adds to both.
# Usage: bench/bench_window_outside.sh [BUILD_FOLDER] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${2:-20}
export TAVROLIN="$build/tavrolin"
bare="$build/bench/reference_bare_qt_window"
for program in "$TAVROLIN" "$bare"; do
  [ -x "$program" ] || { echo "no program at $program: build it first" >&2; exit 1; }
done

source "$here/../tests/e2e/lib.sh"
source "$here/visible_window.sh"
start_desktop
folder=$(program_folder)
printf '\r\n' >"$folder/autostart.cfg"

# Milliseconds from the launch of the command to its window found visible.
visible_ms() {
  local start end pid
  start=$(date +%s%N)
  (cd "$folder" && exec "$@") 2>/dev/null &
  pid=$!
  E2E_PIDS+=("$pid")
  await_visible_main_window "$pid" "$1"
  end=$(date +%s%N)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo $(((end - start) / 1000))
}

ours=()
reference=()
for ((run = 0; run < runs; run++)); do
  ours+=("$(visible_ms ./tavrolin)")
  reference+=("$(visible_ms "$bare")")
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
ours_us=$(median "${ours[@]}")
reference_us=$(median "${reference[@]}")
printf '%-40s %10s\n' "launch to window visible, from outside" "median ms"
printf '%-40s %10.1f\n' "tavrolin, empty list" "$(awk -v u="$ours_us" 'BEGIN { print u / 1000 }')"
printf '%-40s %10.1f\n' "bare Qt window, same controls" "$(awk -v u="$reference_us" 'BEGIN { print u / 1000 }')"
printf '%-40s %10.2f\n' "ratio" "$(awk -v a="$ours_us" -v b="$reference_us" 'BEGIN { print a / b }')"
