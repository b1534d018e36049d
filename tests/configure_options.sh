#!/usr/bin/env bash
# The build needs only what it uses: without Google Benchmark the default configure still
# succeeds and simply leaves the benchmarks out.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
cmake -S "$source" -B "$build" -G Ninja -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$build/configure.log" 2>&1 ||
  { tail -n 20 "$build/configure.log"; echo "FAIL: the configure without Google Benchmark failed" >&2; exit 1; }
if grep -q 'bench_launching' "$build/build.ninja"; then
  echo "FAIL: a benchmark is built without Google Benchmark" >&2
  exit 1
fi
grep -q 'Google Benchmark not found' "$build/configure.log" ||
  { echo "FAIL: the configure does not say that the benchmarks are left out" >&2; exit 1; }
