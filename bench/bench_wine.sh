#!/usr/bin/env bash
# The Windows program under Wine, each figure against a bare Windows reference in the same run:
# start to window against a bare Win32 window of the same size, and the cost of an -auto entry
# beyond its 1000 ms gap against a bare ShellExecuteA loop. Needs the Linux build (for the
# benchmark programs) and the Windows build with its references (cmake --build --preset windows).
# Usage: bench/bench_wine.sh [LINUX_BUILD] [WINDOWS_BUILD] [Google Benchmark options]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
export TAVROLIN_WINDOWS_BUILD=$(cd "${2:-$here/../build-windows}" && pwd)
shift $(($# < 2 ? $# : 2))
export TAVROLIN="$TAVROLIN_WINDOWS_BUILD/tavrolin.exe"
[ -x "$TAVROLIN_WINDOWS_BUILD/bench/stamp_time.exe" ] || { echo "no Windows references: build the windows preset" >&2; exit 1; }
export WINEPREFIX=${WINEPREFIX:-$TAVROLIN_WINDOWS_BUILD/wine-prefix-$(id -u)} WINEDEBUG=-all

source "$here/../tests/e2e/lib.sh"
trap 'wineserver -k 2>/dev/null || true; e2e_cleanup' EXIT
start_desktop
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  WINEDLLOVERRIDES='mscoree,mshtml=' wineboot -i 2>"$E2E_DIR/wineboot.log" || { cat "$E2E_DIR/wineboot.log"; exit 1; }
fi
# A server that stays, so that neither side pays for starting it.
wineserver -p
wine cmd /c exit 2>/dev/null || true
"$build/bench/bench_startup" --benchmark_filter=Wine "$@"
"$build/bench/bench_launching" --benchmark_filter=Wine "$@"
