#!/usr/bin/env bash
# Times the program's start-up under Xvfb and openbox, from launch to its window mapped, with an empty
# launch list and with 32,767 entries, and the load and save of that list.
# Usage: bench/bench_startup.sh [BUILD_FOLDER] [Google Benchmark options]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
shift || true
export TAVROLIN="$build/tavrolin"
[ -x "$TAVROLIN" ] || { echo "no program at $TAVROLIN: build it first" >&2; exit 1; }
[ -x "$build/bench/bench_startup" ] || { echo "no $build/bench/bench_startup: build it first" >&2; exit 1; }

source "$here/../tests/e2e/lib.sh"
start_desktop
"$build/bench/bench_startup" "$@"
