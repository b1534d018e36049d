#!/usr/bin/env bash
# One -auto at a time per data folder: a second one started while the first runs (a login that
# starts the program twice) launches nothing, says so on standard error and ends with status 0;
# with a runtime folder and without one.
source "$(dirname "$0")/lib.sh"

runtime=$E2E_DIR/runtime
mkdir -m 700 "$runtime"
for with_runtime in yes no; do
  folder=$(program_folder)
  printf '#!/bin/sh\necho launched >>"$0.ran"\n' >"$folder/mark"
  chmod +x "$folder/mark"
  for _ in 1 2 3 4; do printf '%s\r\n' "$folder/mark"; done >"$folder/autostart.cfg"
  if [ $with_runtime = yes ]; then export XDG_RUNTIME_DIR=$runtime; else unset XDG_RUNTIME_DIR; fi
  (cd "$folder" && exec env -u DISPLAY -u WAYLAND_DISPLAY ./tavrolin -auto) >"$folder/first.out" 2>"$folder/first.err" &
  first=$!
  E2E_PIDS+=("$first")
  until [ -s "$folder/mark.ran" ]; do sleep 0.05; done
  status=0
  (cd "$folder" && exec env -u DISPLAY -u WAYLAND_DISPLAY ./tavrolin -auto) >"$folder/second.out" 2>"$folder/second.err" ||
    status=$?
  [ $status = 0 ] || fail "the second run (runtime folder: $with_runtime) ended with status $status: $(cat "$folder/second.err")"
  [ ! -s "$folder/second.out" ] || fail "the second run launched: $(cat "$folder/second.out")"
  [ "$(cat "$folder/second.err")" = "Another automatic run of the list in $folder is under way; this one launches nothing." ] ||
    fail "the second run said: $(cat "$folder/second.err")"
  wait "$first" || fail "the first run failed: $(cat "$folder/first.err")"
  [ "$(wc -l <"$folder/mark.ran")" = 4 ] || fail "the list was launched $(wc -l <"$folder/mark.ran") times, not 4"
  [ ! -s "$folder/first.err" ] || fail "the first run said: $(cat "$folder/first.err")"
  # Over: the next run has the folder again.
  (cd "$folder" && exec env -u DISPLAY -u WAYLAND_DISPLAY ./tavrolin -auto) >/dev/null 2>"$folder/third.err" ||
    fail "a run after the first failed: $(cat "$folder/third.err")"
  [ "$(wc -l <"$folder/mark.ran")" = 8 ] || fail "the run after the first did not launch its list"
  echo "ok: one automatic run at a time (runtime folder: $with_runtime)"
done
[ "$(find "$E2E_DIR" -name '*.lock' -newer "$runtime" -not -path "$runtime/*" | wc -l)" = 0 ] ||
  fail "a lock file was left beside the list: $(find "$E2E_DIR" -name '*.lock' -not -path "$runtime/*")"

echo "PASS: one automatic run"
