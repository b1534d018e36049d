#!/usr/bin/env bash
# Peak memory of `tavrolin -auto` against the size of a one-line list, for the shapes that once
# took many times the file: bars and commas (",|" repeated), a program followed by commas only
# (every comma an empty command), and one long path. Peak resident memory from /usr/bin/time -v;
# "own" is the run of an empty list, and the ratio is (peak - own) / file size. A run would type
# its commands for hours: it is ended by a SIGTERM after a few seconds, well past its peak.
# Usage: bench/bench_entry_memory.sh [BUILD_FOLDER] [MEGABYTES ...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10 100)
program="$build/tavrolin"
[ -x "$program" ] || { echo "no program at $program: build it first" >&2; exit 1; }
seconds=${TAVROLIN_BENCH_SECONDS:-5}
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 1; }
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$program" "$folder/tavrolin"
cp "$build"/libtavrolin-{qt,glib}.so "$folder/"

bars_and_commas() { head -c "$1" /dev/zero | tr '\0' ',' | sed 's/,,/,|/g'; }
commas_after_program() { printf '/bin/true,0|'; head -c "$1" /dev/zero | tr '\0' ','; }
long_path() { printf '/'; head -c "$1" /dev/zero | tr '\0' 'p'; }

# Peak resident kilobytes of one -auto run over the list the command prints.
peak_kb() {
  "$@" >"$folder/autostart.cfg"
  rm -f "$folder/Tavrolin.cfg"
  (cd "$folder" && env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/time -f '%M' -o "$folder/peak" timeout -s TERM "$seconds" ./tavrolin -auto >/dev/null 2>&1) || true
  tail -n1 "$folder/peak"
}

own=$(peak_kb true)
printf '%-24s %10s %12s %10s\n' shape "file MB" "peak MB" "ratio"
printf '%-24s %10s %12s %10s\n' "empty list (own)" 0 $((own / 1024)) -
for megabytes in "${sizes[@]}"; do
  bytes=$((megabytes * 1024 * 1024))
  for shape in bars_and_commas commas_after_program long_path; do
    peak=$(peak_kb "$shape" "$bytes")
    ratio=$(awk -v p="$peak" -v o="$own" -v b="$bytes" 'BEGIN { printf "%.2f", (p - o) * 1024 / b }')
    printf '%-24s %10s %12s %10s\n' "$shape" "$megabytes" $((peak / 1024)) "$ratio"
  done
done
