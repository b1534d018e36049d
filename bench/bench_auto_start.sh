#!/usr/bin/env bash
# The automatic mode with an empty list, from start to exit, against the bare start of a Python
# interpreter (python3 -c pass: the floor under any autostart runner written in Python), both
# measured in this run, with and without a display. Prints the medians and the ratio.
# Usage: bench/bench_auto_start.sh [BUILD_FOLDER] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${2:-50}
[ -x "$build/tavrolin" ] || { echo "no program at $build/tavrolin: build it first" >&2; exit 1; }

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$build/tavrolin" "$folder/"
(cd "$folder" && ./tavrolin -auto)  # the list file exists from here on, as at each login

python3 - "$runs" "$folder" <<'PY'
import os, statistics, subprocess, sys, time
runs, folder = int(sys.argv[1]), sys.argv[2]
no_display = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}

def median_ms(command, env=None):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, cwd=folder, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)

reference = median_ms(["python3", "-c", "pass"])
auto = median_ms(["./tavrolin", "-auto"])
auto_no_display = median_ms(["./tavrolin", "-auto"], no_display)
print(f"python3 -c pass            {reference:7.2f} ms")
print(f"tavrolin -auto, empty list {auto:7.2f} ms   ratio {auto / reference:.2f}")
print(f"  the same without display {auto_no_display:7.2f} ms   ratio {auto_no_display / reference:.2f}")
PY
