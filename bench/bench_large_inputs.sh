#!/usr/bin/env bash
# Start-up time with large files, from launch to the window mapped, under Xvfb and openbox:
# an empty folder (the list file created), a list of 100,000 entries, a settings file of 10 MB,
# and both. Prints the median and the fastest of the runs for each.
# Usage: bench/bench_large_inputs.sh [BUILD_FOLDER] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${2:-5}
export TAVROLIN="$build/tavrolin"
[ -x "$TAVROLIN" ] || { echo "no program at $TAVROLIN: build it first" >&2; exit 1; }

source "$here/../tests/e2e/lib.sh"
source "$here/visible_window.sh"
start_desktop

list_100000() { awk 'BEGIN { for (i = 1; i <= 100000; i++) printf "/usr/bin/true,%d|ENTER,\"entry %d\"\r\n", i % 1000, i }'; }
settings_10mb() { awk 'BEGIN { for (i = 1; i <= 250000; i++) printf "key%d=value %d with some padding\r\n", i, i }'; }

# Milliseconds from the launch to the window mapped, in a folder prepared by the given commands.
startup_ms() {
  local folder pid start end
  folder=$(program_folder)
  "$@" "$folder"
  start=$(date +%s%N)
  "$folder/tavrolin" 2>/dev/null &
  pid=$!
  E2E_PIDS+=("$pid")
  await_visible_main_window "$pid" "the program"
  end=$(date +%s%N)
  close_window "$MAIN_WINDOW" "$pid"
  rm -rf "$folder"
  echo $(((end - start) / 1000000))
}

empty() { :; }
big_list() { list_100000 >"$1/autostart.cfg"; }
big_settings() { settings_10mb >"$1/Tavrolin.cfg"; }
both() { big_list "$1" && big_settings "$1"; }

printf '%-34s %10s %10s\n' "start-up, launch to window" "median ms" "fastest ms"
for setup in empty big_list big_settings both; do
  times=()
  for ((run = 0; run < runs; run++)); do times+=("$(startup_ms "$setup")"); done
  sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  case $setup in
    empty) label="empty folder" ;;
    big_list) label="100,000-entry list" ;;
    big_settings) label="10 MB settings file" ;;
    both) label="both" ;;
  esac
  printf '%-34s %10s %10s\n' "$label" "${sorted[$((runs / 2))]}" "${sorted[0]}"
done
