#!/usr/bin/env bash
# Times launching under Xvfb and openbox: the gap between entries of a run beyond its 1000 ms, a
# keystroke command beyond its 100 ms pause, and the CPU time and overshoot of a 5 s Pause.
# Usage: bench/bench_launching.sh [BUILD_FOLDER] [Google Benchmark options]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
shift || true
export TAVROLIN="$build/tavrolin"
[ -x "$build/bench/bench_launching" ] || { echo "no $build/bench/bench_launching: build it first" >&2; exit 1; }

source "$here/../tests/e2e/lib.sh"
start_desktop
"$build/bench/bench_launching" "$@"
