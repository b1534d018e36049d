#!/usr/bin/env bash
# Peak resident memory of `tavrolin -auto` through a run, with an empty list and with a list of one
# entry (/bin/true), against the C runner of bench/reference (spawn_each, pausing 1000 ms after each
# start as a run does) over the same lists, by turns. Peak from /usr/bin/time; medians of RUNS.
# Usage: bench/bench_auto_memory.sh [BUILD_FOLDER] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${2:-5}
program="$build/tavrolin"
runner="$build/bench/reference_spawn_each"
for needed in "$program" "$runner"; do
  [ -x "$needed" ] || { echo "no $needed: build it first" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 1; }
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$program" "$folder/tavrolin"
cp "$build"/libtavrolin-{qt,glib}.so "$folder/"

# Peak resident kilobytes of the command, run in the folder without a display.
peak_kb() {
  (cd "$folder" && env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/time -f '%M' -o "$folder/peak" "$@" >/dev/null 2>&1)
  tail -n1 "$folder/peak"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-22s %14s %14s %8s\n' list "tavrolin MB" "C runner MB" ratio
for list in empty one_entry; do
  case $list in
    empty) printf '' >"$folder/autostart.cfg" ;;
    one_entry) printf '/bin/true\r\n' >"$folder/autostart.cfg" ;;
  esac
  ours=() reference=()
  for _ in $(seq "$runs"); do
    ours+=("$(peak_kb ./tavrolin -auto)")
    reference+=("$(peak_kb "$runner" autostart.cfg 1000)")
  done
  o=$(printf '%s\n' "${ours[@]}" | median)
  r=$(printf '%s\n' "${reference[@]}" | median)
  awk -v l="$list" -v o="$o" -v r="$r" 'BEGIN { printf "%-22s %14.1f %14.1f %8.2f\n", l, o / 1024, r / 1024, o / r }'
done
