#!/usr/bin/env bash
# The program's own descriptors through the real program: standard descriptors closed by whoever
# started it, none to spare for the signal pipe, and more programs running than descriptors.
source "$(dirname "$0")/lib.sh"

start_desktop

# Closes every descriptor of this shell above the standard three (the test runner leaves some open).
close_inherited_descriptors() {
  local fd
  for fd in $(ls /proc/$BASHPID/fd); do
    if [ "$fd" -gt 2 ]; then eval "exec $fd>&-"; fi
  done
}

# No descriptor beyond the standard three for the signal pipe: the reason and status 1, never an
# abort. Not under the sanitizers, whose every check of a pointer makes a pipe of its own.
folder=$(program_folder)
if ldd "$folder/tavrolin" | grep 'libasan\|libubsan' >/dev/null; then
  echo "skipped: no descriptor to spare, under the sanitizers"
else
  status=0
  (cd "$folder" && export LC_ALL=C && unset DISPLAY WAYLAND_DISPLAY && close_inherited_descriptors && ulimit -n 4 &&
    exec ./tavrolin -auto) >"$folder/stdout" 2>"$folder/stderr" || status=$?
  [ $status = 1 ] || fail "-auto without a descriptor to spare ended with status $status: $(cat "$folder/stderr")"
  [ "$(cat "$folder/stderr")" = "Cannot create the signal pipe: Too many open files" ] ||
    fail "-auto without a descriptor to spare says: $(cat "$folder/stderr")"
  echo "ok: no descriptor to spare ends with the reason"
fi

# Runs -auto over COUNT programs that go on running, under the soft and hard descriptor limits
# SOFT and HARD, in a new program folder (printed); each program notes the limit it got in
# forever.limits. The programs are ended afterwards.
run_programs_that_go_on() {
  local count=$1 soft=$2 hard=$3 folder status=0
  folder=$(program_folder)
  printf '#!/bin/sh\necho $$ >>"$0.pids"\nulimit -Sn >>"$0.limits"\nexec sleep 300\n' >"$folder/forever"
  chmod +x "$folder/forever"
  for _ in $(seq "$count"); do printf '%s\r\n' "$folder/forever"; done >"$folder/autostart.cfg"
  (cd "$folder" && unset DISPLAY WAYLAND_DISPLAY && close_inherited_descriptors && ulimit -Sn "$soft" &&
    ulimit -Hn "$hard" && exec ./tavrolin -auto) >"$folder/stdout" 2>"$folder/stderr" || status=$?
  xargs kill <"$folder/forever.pids" 2>/dev/null || true
  [ $status = 0 ] || fail "$count programs that go on running with $soft descriptors: status $status: $(tail -n3 "$folder/stderr")"
  [ "$(grep -c ' OK$' "$folder/stdout")" = "$count" ] || fail "not every one of $count was launched: $(tail -n3 "$folder/stdout")"
  echo "$folder"
}

# As many programs still running as the limit allows descriptors: each is watched by a descriptor
# of its own while there are enough to spare, then by its pid; every entry is launched, nothing aborts.
run_programs_that_go_on 40 32 32 >/dev/null
echo "ok: 40 programs launched with 32 descriptors"

# Children that end while no descriptor of theirs is left to watch them are still reaped: 12 that
# go on running use the descriptors up, 8 that end at once follow, then 20 more that go on.
folder=$(program_folder)
printf '#!/bin/sh\necho $$ >>"$0.pids"\nexec sleep 300\n' >"$folder/forever"
printf '#!/bin/sh\nexit 0\n' >"$folder/quick"
chmod +x "$folder/forever" "$folder/quick"
{
  for _ in $(seq 12); do printf '%s\r\n' "$folder/forever"; done
  for _ in $(seq 8); do printf '%s\r\n' "$folder/quick"; done
  for _ in $(seq 20); do printf '%s\r\n' "$folder/forever"; done
} >"$folder/autostart.cfg"
(cd "$folder" && unset DISPLAY WAYLAND_DISPLAY && close_inherited_descriptors && ulimit -n 32 &&
  exec ./tavrolin -auto) >"$folder/stdout" 2>"$folder/stderr" &
PROGRAM_PID=$!
E2E_PIDS+=("$PROGRAM_PID")
deadline=$((SECONDS + 60))
until [ "$(grep -c ' OK$' "$folder/stdout")" -ge 30 ]; do
  [ $SECONDS -lt $deadline ] || fail "the run did not get to its 30th entry: $(tail -n3 "$folder/stderr")"
  sleep 0.2
done
zombies=$(ps -o pid=,stat= --ppid "$PROGRAM_PID" | awk '$2 ~ /^Z/' | wc -l)
expect_clean_exit "$folder/stderr"
xargs kill <"$folder/forever.pids" 2>/dev/null || true
[ "$zombies" = 0 ] || fail "$zombies children that ended were not reaped"
echo "ok: children watched by their pid are reaped"

# The soft limit is raised for our own use; what we start gets the one we were started with.
folder=$(run_programs_that_go_on 2 32 64)
[ "$(sort -u "$folder/forever.limits")" = 32 ] || fail "the programs got the limits $(sort -u "$folder/forever.limits" | tr '\n' ' ')"
echo "ok: the programs get the descriptor limit we were started with"

# -auto with its standard descriptors closed: its own error message (no display for the keys) is no
# termination request, and the entry after it is still launched.
for closed in "1 2" "0 1 2"; do
  folder=$(program_folder)
  printf '#!/bin/sh\ntouch "$0.ran"\n' >"$folder/mark"
  chmod +x "$folder/mark"
  printf '/bin/true,0|ENTER\r\n%s\r\n' "$folder/mark" >"$folder/autostart.cfg"
  status=0
  case $closed in
    "1 2") (cd "$folder" && exec env -u DISPLAY -u WAYLAND_DISPLAY ./tavrolin -auto) >&- 2>&- || status=$? ;;
    *) (cd "$folder" && exec env -u DISPLAY -u WAYLAND_DISPLAY ./tavrolin -auto) <&- >&- 2>&- || status=$? ;;
  esac
  [ -e "$folder/mark.ran" ] || fail "-auto with descriptors $closed closed did not launch its second entry"
  [ $status = 1 ] || fail "-auto with descriptors $closed closed ended with status $status"
  grep -q '^left=' "$folder/Tavrolin.cfg" || fail "-auto with descriptors $closed closed did not reach its close"
done
echo "ok: -auto with its standard descriptors closed runs to its end"

# The window with standard error closed and no runtime folder: the toolkit's warning about it must
# not be written into the display connection.
folder=$(program_folder)
(cd "$folder" && exec env -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ./tavrolin) >"$folder/stdout" 2>&- &
PROGRAM_PID=$!
E2E_PIDS+=("$PROGRAM_PID")
wait_window "Quellmar Tavrolin" >/dev/null
kill -TERM "$PROGRAM_PID"
expect_clean_exit "$folder/stdout"
echo "ok: the window with standard error closed"

echo "PASS: descriptors"
