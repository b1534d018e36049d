#!/usr/bin/env bash
# The program's own descriptors through the real program: none to spare for the signal pipe.
source "$(dirname "$0")/lib.sh"

# Closes every descriptor of this shell above the standard three (the test runner leaves some open).
close_inherited_descriptors() {
  local fd
  for fd in $(ls /proc/$BASHPID/fd); do
    if [ "$fd" -gt 2 ]; then eval "exec $fd>&-"; fi
  done
}

# No descriptor beyond the standard three: the reason and status 1, never an abort.
folder=$(program_folder)
status=0
(cd "$folder" && export LC_ALL=C && unset DISPLAY WAYLAND_DISPLAY && close_inherited_descriptors && ulimit -n 4 &&
  exec ./tavrolin -auto) >"$folder/stdout" 2>"$folder/stderr" || status=$?
[ $status = 1 ] || fail "-auto without a descriptor to spare ended with status $status: $(cat "$folder/stderr")"
[ "$(cat "$folder/stderr")" = "Cannot create the signal pipe: Too many open files" ] ||
  fail "-auto without a descriptor to spare says: $(cat "$folder/stderr")"
echo "ok: no descriptor to spare ends with the reason"

echo "PASS: descriptors"
