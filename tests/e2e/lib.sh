# Shared by the end-to-end tests: a private X server with openbox, a temporary program folder,
# and helpers to find and drive the program's window. Source it; it cleans up on exit.
set -euo pipefail

: "${TAVROLIN:?the path of the built program}"

E2E_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_DIR=$(mktemp -d /tmp/tavrolin-e2e.XXXXXX)
E2E_PIDS=()
HANG_WATCH_PID=

# When process PID started, in clock ticks since boot; nothing when there is no such process. With
# the pid, it names one process: a pid alone is given to another once its process has ended.
start_time_of() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  stat=${stat##*) }
  set -- $stat
  echo "${20}"
}

# Ends what the test started. Only a pid that is still a child of this shell is signalled: one that
# ended long ago may by now be another test's process. The hang watch ends last, so that it still
# names what the clean-up itself would wait on for good.
e2e_cleanup() {
  local pid
  : >"$E2E_DIR/cleaning" 2>/dev/null || true
  for pid in "${E2E_PIDS[@]}"; do
    [ "$(ps -o ppid= -p "$pid" 2>/dev/null | tr -d ' ')" != "$$" ] || kill "$pid" 2>/dev/null || true
  done
  [ ${#E2E_PIDS[@]} -eq 0 ] || wait "${E2E_PIDS[@]}" 2>/dev/null || true
  [ -z "$HANG_WATCH_PID" ] || kill "$HANG_WATCH_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  # A folder a test made read-only would stop a normal user's removal.
  chmod -R u+rwX "$E2E_DIR" 2>/dev/null || true
  rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

# The logs of the servers and clients a test started (Xvfb, a compositor and its Xwayland, a
# decoy), one path a line: a file, so that what a subshell starts is listed too.
E2E_LOGS=$E2E_DIR/logs
keep_log() { printf '%s\n' "$@" >>"$E2E_LOGS"; }

# The end of every log the test kept: what the servers said is often the reason it failed.
show_logs() {
  local log
  [ -s "$E2E_LOGS" ] || return 0
  while IFS= read -r log; do
    [ -s "$log" ] || continue
    echo "--- the last lines of $log:" >&2
    tail -n 20 "$log" >&2
  done <"$E2E_LOGS"
}

fail() {
  echo "FAIL: $*" >&2
  show_logs
  exit 1
}

# The processes started by process TOP, their own children included, but for those of process
# SKIP and SKIP itself: a line each, "pid seconds-running command".
descendants_of() {
  ps -e -o pid=,ppid=,etimes=,args= | awk -v top="$1" -v skip="$2" '
    { parent[$1] = $2; line[$1] = $0; order[NR] = $1 }
    END {
      for (i = 1; i <= NR; i++) {
        for (p = order[i]; p != "" && p > 1 && p != top && p != skip; p = parent[p]) {}
        if (p == top && order[i] != top) { $0 = line[order[i]]; $2 = ""; print }
      }
    }'
}

# The stacks of every thread of process PID, on standard error, where a debugger may look: where
# a program that should have ended waits.
show_stacks() {
  command -v gdb >/dev/null || return 0
  echo "--- the threads of process $1:" >&2
  timeout 30 gdb -p "$1" -batch -nx -ex 'thread apply all bt' 2>/dev/null | grep -E '^(Thread|#)' >&2 || true
}

# A test that hangs says where, before the limit CTest puts on it ends it without a word: after
# E2E_TIME_LIMIT seconds (set beside that limit; no watch without it, as in the benchmarks), the
# commands it still waits on and its logs; then those commands are ended, so that the test fails
# and its own clean-up runs. A clean-up that waits for good is named and ended the same way.
start_hang_watch() {
  [ -n "${E2E_TIME_LIMIT:-}" ] || return 0
  (
    local watch=$BASHPID
    trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
    sleep "$E2E_TIME_LIMIT" &
    sleeper=$!
    wait "$sleeper" || exit 0
    echo "FAIL: still running after ${E2E_TIME_LIMIT}s; its commands:" >&2
    descendants_of "$$" "$watch" | tee "$E2E_DIR/hung" >&2
    show_logs
    awk '$3 ~ /tavrolin$/ {print $1}' "$E2E_DIR/hung" | while read -r pid; do show_stacks "$pid"; done
    # What ignores SIGTERM gets SIGKILL two seconds later. A clean-up that waited is then left to
    # finish; a test that waited fails through it.
    awk '{print $1}' "$E2E_DIR/hung" | xargs -r kill -TERM 2>/dev/null
    [ -e "$E2E_DIR/cleaning" ] || kill -TERM "$$"
    sleep 2 &
    sleeper=$!
    wait "$sleeper"
    awk '{print $1}' "$E2E_DIR/hung" | xargs -r kill -KILL 2>/dev/null
  ) &
  HANG_WATCH_PID=$!
}
start_hang_watch

# Starts Xvfb on a display of its own and openbox on it; exports DISPLAY. Xvfb binds the first
# display whose sockets it can have (-displayfd), whatever else holds one; one that ends before it
# tells its display lost a race for it, and another is started.
start_desktop() {
  local fd_file="$E2E_DIR/display" attempt tries pid
  keep_log "$E2E_DIR/xvfb.log" "$E2E_DIR/openbox.log"
  for attempt in 1 2 3 4 5; do
    : >"$fd_file"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fd_file" 2>"$E2E_DIR/xvfb.log" &
    pid=$!
    E2E_PIDS+=("$pid")
    tries=0
    until [ -s "$fd_file" ] || ! kill -0 "$pid" 2>/dev/null; do
      sleep 0.05
      tries=$((tries + 1))
      [ $tries -lt 400 ] || fail "Xvfb did not start: $(tail -n3 "$E2E_DIR/xvfb.log")"
    done
    [ -s "$fd_file" ] && break
  done
  [ -s "$fd_file" ] || fail "Xvfb found no display of its own: $(tail -n3 "$E2E_DIR/xvfb.log")"
  export DISPLAY=":$(head -n1 "$fd_file")"
  openbox --sm-disable >"$E2E_DIR/openbox.log" 2>&1 &
  E2E_PIDS+=($!)
  local deadline=$((SECONDS + 30))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "openbox did not start on $DISPLAY"
    sleep 0.05
  done
}

# Whether anyone holds display N: its lock file, its socket file or its abstract socket.
display_taken() {
  local n=$1
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || grep -q " @/tmp/.X11-unix/X$n\$" /proc/net/unix
}

# A display number that nobody holds (so no server answers it), from FIRST (99) up.
unserved_display() {
  local n=${1:-99}
  while display_taken "$n"; do n=$((n + 1)); done
  echo "$n"
}

# Copies the program, and its modules beside it, into a fresh folder of its own and prints that folder.
program_folder() {
  local folder
  # Open to others as a folder made by mkdir is, for the cases run as another user.
  folder=$(mktemp -d "$E2E_DIR/appXXXXXX") && chmod 755 "$folder"
  cp "$TAVROLIN" "$folder/tavrolin"
  cp "$(dirname "$TAVROLIN")"/libtavrolin-{qt,glib}.so "$folder/"
  echo "$folder"
}

# Waits for a visible window with exactly this title and prints its id.
wait_window() {
  local title=$1 timeout=${2:-20} id
  local deadline=$((SECONDS + timeout))
  while [ $SECONDS -lt $deadline ]; do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  fail "no window titled '$title' within ${timeout}s"
}

# A terminal titled decoy that records every byte it gets in $decoy (E2E_DIR/decoy), for the tests
# of keys that must not go to whichever window has the focus; focus_decoy gives it the focus.
start_decoy() {
  decoy="$E2E_DIR/decoy"
  : >"$decoy"
  env LC_ALL=C.UTF-8 xterm -u8 -title decoy -e sh -c "stty -icanon -echo; exec cat >'$decoy'" &
  E2E_PIDS+=($!)
  decoy_window=$(wait_window decoy)
}
focus_decoy() { xdotool windowactivate --sync "$decoy_window" 2>/dev/null || xdotool windowfocus --sync "$decoy_window"; }

# Waits until a process has ended, failing after the timeout.
wait_exit() {
  local pid=$1 timeout=${2:-20}
  ended_within "$pid" "$timeout" || fail "process $pid still running after ${timeout}s"
}

# Expects a file to hold exactly these bytes (printf format).
expect_bytes() {
  local file=$1 format=$2
  cmp -s "$file" <(printf "$format") || fail "$file holds $(od -c "$file" | head -n5), expected $(printf "$format" | od -c | head -n5)"
}

# Waits until the file holds exactly these bytes (printf format), failing after the timeout with
# what the program wrote to its LOG.
wait_bytes() {
  local file=$1 format=$2 deadline=$((SECONDS + ${3:-20})) log=${4:-/dev/null}
  until cmp -s "$file" <(printf "$format"); do
    [ $SECONDS -lt $deadline ] ||
      fail "$file holds $(od -c "$file" 2>/dev/null | head -n5), expected $(printf "$format" | od -c | head -n5); the program wrote: $(cat "$log")"
    sleep 0.1
  done
}

# Starts the program from its folder in the background; its pid is in PROGRAM_PID.
start_program() {
  local folder=$1
  shift
  (cd "$folder" && exec ./tavrolin "$@") >"$folder/stdout" 2>"$folder/stderr" &
  PROGRAM_PID=$!
  E2E_PIDS+=("$PROGRAM_PID")
}

# Clicks the middle of a control given in twips, at 15 twips a pixel (96 DPI).
click_twips() {
  local id=$1 left=$2 top=$3 width=$4 height=$5
  xdotool mousemove --window "$id" $(((left + width / 2) / 15)) $(((top + height / 2) / 15)) click 1
}

# Waits for a message box with this caption and presses Enter on its OK button.
answer_message_box() {
  local caption=${1:-Tavrolin} id
  id=$(wait_window "$caption")
  xdotool windowactivate --sync "$id" key Return
  local deadline=$((SECONDS + 10))
  while xdotool search --onlyvisible --name "^${caption}\$" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || fail "the '$caption' box did not close"
    sleep 0.1
  done
}

# "Save Launcher List", at its place in the control table.
click_save_button() { click_twips "$1" 10620 3165 1560 390; }

# Alt+F4 through the window manager, then waits for the program to end. Under load the window
# manager's grab can miss the key, which then reaches the window itself (openbox, just after the
# window moved): only then, seen in the window's own key events, is the key sent again.
close_window() {
  local id=$1 pid=$2 keys sends=0
  keys=$(mktemp "$E2E_DIR/keys-XXXXXX")
  watch_window_events "$id" "$keys" keyboard
  while :; do
    : >"$keys"
    xdotool windowactivate --sync "$id" 2>/dev/null || true
    xdotool key --clearmodifiers alt+F4
    sends=$((sends + 1))
    ended_within "$pid" 5 && break
    [ $sends -lt 3 ] && grep -q 'keysym 0xffc1, F4)' "$keys" || break
  done
  wait_exit "$pid"
  kill "$WATCH_PID" 2>/dev/null || true
}

# Writes a window's events of the given xev kinds to a file from now on, by xev, whose pid is in
# WATCH_PID. A property change made here, which the program ignores, shows that xev watches.
watch_window_events() {
  local id=$1 file=$2 kind deadline=$((SECONDS + 10)) kinds=(-event property)
  shift 2
  for kind in "$@"; do kinds+=(-event "$kind"); done
  xev -id "$id" "${kinds[@]}" >>"$file" 2>/dev/null &
  WATCH_PID=$!
  E2E_PIDS+=("$WATCH_PID")
  until grep -q _TAVROLIN_TEST_WATCH "$file" 2>/dev/null; do
    mark_window "$id" || return 0
    [ $SECONDS -lt $deadline ] || fail "xev did not start watching window $id"
    sleep 0.05
  done
}

# Waits until the watcher of watch_window_events has written every event so far: events come in
# order, so once it shows a property change made now.
sync_window_events() {
  local id=$1 file=$2 seen deadline=$((SECONDS + 10))
  seen=$(grep -c _TAVROLIN_TEST_WATCH "$file" || true)
  mark_window "$id" || return 0
  until [ "$(grep -c _TAVROLIN_TEST_WATCH "$file" || true)" -gt "$seen" ]; do
    [ $SECONDS -lt $deadline ] || fail "xev did not catch up with window $id"
    sleep 0.05
  done
}

mark_window() { xprop -id "$1" -f _TAVROLIN_TEST_WATCH 8s -set _TAVROLIN_TEST_WATCH 1 2>/dev/null; }

# Whether a process ends within this many seconds.
ended_within() {
  local pid=$1 deadline=$((SECONDS + $2))
  while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# The text a window shows, read from its picture by OCR, with all white space removed.
window_text() {
  local id=$1 shot="$E2E_DIR/window-$1.png"
  import -window "$id" -resize 300% -colorspace Gray "$shot"
  tesseract "$shot" - 2>/dev/null | tr -d '[:space:]'
}

# Waits for the message box "Tavrolin", expects each text in it (white space ignored) and
# answers it. The box is read again until it holds them: it is mapped before it is fully painted.
expect_message_box() {
  local box text
  box=$(wait_window Tavrolin)
  local deadline=$((SECONDS + 10))
  until text=$(window_text "$box") && texts_within "$text" "$@"; do
    [ $SECONDS -lt $deadline ] || fail "the message box reads '$text', expected '$*'"
    sleep 0.2
  done
  answer_message_box Tavrolin
}

texts_within() {
  local text=$1 wanted
  shift
  for wanted in "$@"; do [[ "$text" == *"${wanted//[[:space:]]/}"* ]] || return 1; done
}

# Runs a command (a program, not a shell function) as "another user", one whom permissions stop.
# Where the tests run as root, that is the unprivileged user made for the tests
# (scripts/test-user), and E2E_DIR is opened to it (mode 755): what it must read or run goes in
# there; root's XDG_RUNTIME_DIR is dropped. Otherwise it is the caller itself, whom a read-only
# folder refuses just the same. Either way HOME is a folder of its own in E2E_DIR, and the rest
# of the environment is kept. other_user prints the user's name, to give it a file:
#   chown "$(other_user):" "$folder"; as_other_user "$folder/tavrolin" -auto
other_user() {
  if [ "$(id -u)" -eq 0 ]; then "$E2E_LIB/../../scripts/test-user"; else id -un; fi
}
as_other_user() {
  local home=$E2E_DIR/other-home
  if [ "$(id -u)" -ne 0 ]; then
    mkdir -p -m 700 "$home"
    env HOME="$home" "$@"
    return
  fi
  chmod 755 "$E2E_DIR"
  "$E2E_LIB/../../scripts/test-user" "$home" "$@"
}

# Names, modes, sizes and checksums of a folder's entries, to show that nothing in it changed.
folder_state() {
  local folder=$1
  (cd "$folder" && find . -mindepth 1 -printf '%p %m %s %y\n' | sort &&
    find . -mindepth 1 -type f -exec sha256sum {} + 2>/dev/null | sort) || true
}

# Waits for the program started by start_program to end (within TIMEOUT seconds, 20 unless given)
# and expects this exit status.
# Usage: expect_exit_status STATUS [FILE SHOWN ON FAILURE] [TIMEOUT]
expect_exit_status() {
  local expected=$1 status=0
  wait_exit "$PROGRAM_PID" "${3:-20}"
  wait "$PROGRAM_PID" || status=$?
  [ $status -eq "$expected" ] || fail "the program ended with status $status, not $expected: $(tail -n5 "${2:-/dev/null}")"
}

expect_clean_exit() { expect_exit_status 0 "${1:-/dev/null}"; }

# Runs the program of FOLDER with -auto to its end with STATUS (0 unless given), and fails if any
# window was mapped meanwhile (the root's substructure events are watched from before the start).
run_auto_without_window() {
  local folder=$1 status=${2:-0} maps root
  maps=$(mktemp "$E2E_DIR/maps-XXXXXX")
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  watch_window_events "$root" "$maps" substructure
  start_program "$folder" -auto
  expect_exit_status "$status" "$folder/stderr"
  sync_window_events "$root" "$maps"
  kill "$WATCH_PID"
  if grep -q 'MapNotify\|MapRequest' "$maps"; then fail "the automatic mode mapped a window: $(grep -A2 'MapNotify\|MapRequest' "$maps")"; fi
}
