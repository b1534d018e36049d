#!/usr/bin/env bash
# Runs one of the Google Benchmark programs that need an X server (bench_startup, bench_launching,
# bench_typing) under its own Xvfb and openbox.
# Usage: bench/on_desktop.sh BENCHMARK [BUILD_FOLDER] [Google Benchmark options]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
benchmark=${1:?which benchmark: bench_startup or bench_launching}
build=$(cd "${2:-$here/../build}" && pwd)
shift $(($# < 2 ? $# : 2))
export TAVROLIN="$build/tavrolin"
[ -x "$TAVROLIN" ] || { echo "no program at $TAVROLIN: build it first" >&2; exit 1; }
[ -x "$build/bench/$benchmark" ] || { echo "no $build/bench/$benchmark: build it first" >&2; exit 1; }

source "$here/../tests/e2e/lib.sh"
start_desktop
"$build/bench/$benchmark" "$@"
