# Shared by the tests of keys on Wayland: an unprivileged user of the test's own (or the user
# running it), a private XDG_RUNTIME_DIR, and a compositor run headless in it. Source it after lib.sh.

# Skips the test with the reason: a compositor that truly cannot run here.
skip() {
  echo "SKIP: $*"
  exit 0
}

# The compositor and the program run as the other user of lib.sh (compositors such as sway refuse
# root), with a home of their own (WAYLAND_HOME) and a private runtime folder (WAYLAND_RUNTIME).
wayland_session_setup() {
  WAYLAND_USER=$(other_user)
  WAYLAND_HOME=$E2E_DIR/other-home
  mkdir -p -m 700 "$WAYLAND_HOME"
  as_other_user true  # where the tests run as root, that user's home
  WAYLAND_RUNTIME=$(mktemp -d "$E2E_DIR/runtime.XXXXXX")
  chmod 700 "$WAYLAND_RUNTIME"
  chown "$WAYLAND_USER:" "$WAYLAND_RUNTIME"
}

# Copies the test helpers built beside the program (TAVROLIN_BUILD/e2e-helpers) where that user
# can run them, and prints the folder: the build folder may be inside a private checkout.
shared_e2e_helpers() {
  local built="${TAVROLIN_BUILD:?the build folder}/e2e-helpers" name
  mkdir -p -m 755 "$E2E_DIR/helpers"
  for name in "$@"; do
    [ -x "$built/$name" ] || fail "no $built/$name: build it first"
    install -m 755 "$built/$name" "$E2E_DIR/helpers/$name"
  done
  echo "$E2E_DIR/helpers"
}

# Starts the compositor (a command) as that user with its output in LOG, in a process group of its
# own, which the end of the test ends whole: the compositor, its helpers and what runs on it.
# The groups are listed in a file, which a start from a subshell (wait_wayland_socket's) reaches
# too; the last one's log and command are kept, so that wait_wayland_socket can start it again.
WAYLAND_GROUPS_FILE=$E2E_DIR/compositor-groups
start_compositor() {
  WAYLAND_LAST_LOG=$1
  keep_log "$1"
  shift
  WAYLAND_LAST_COMMAND=("$@")
  set -m
  as_wayland_user "$@" >"$WAYLAND_LAST_LOG" 2>&1 &
  remember_group $!
  set +m
}
# The process group that process PID leads is ended at the end of the test.
remember_group() { echo "$1 $(start_time_of "$1")" >>"$WAYLAND_GROUPS_FILE"; }
last_compositor() { tail -n1 "$WAYLAND_GROUPS_FILE" | cut -d' ' -f1; }

# The groups of the compositors started, one a line: a group whose leader has given its pid to a
# process started later is another's, never signalled. (While any member of a group lives, its
# number is given to no new process.)
our_compositor_groups() {
  local group started
  [ -s "$WAYLAND_GROUPS_FILE" ] || return 0
  while read -r group started; do
    [ -e "/proc/$group" ] && [ "$(start_time_of "$group")" != "$started" ] && continue
    echo "$group"
  done <"$WAYLAND_GROUPS_FILE"
}
wayland_cleanup() {
  local group tries WAYLAND_GROUPS=()
  mapfile -t WAYLAND_GROUPS < <(our_compositor_groups)
  for group in "${WAYLAND_GROUPS[@]}"; do kill -- "-$group" 2>/dev/null || true; done
  # What a compositor started (Xwayland, the portals) may still write into the test's folder as
  # it ends: the folder is removed only once every group is gone.
  for group in "${WAYLAND_GROUPS[@]}"; do
    for tries in $(seq 50); do kill -0 -- "-$group" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$group" 2>/dev/null || true
    for tries in $(seq 20); do kill -0 -- "-$group" 2>/dev/null || break; sleep 0.1; done
  done
  e2e_cleanup
}
trap wayland_cleanup EXIT

# Runs a command as that user in the session's environment (no X display and no Qt platform unless
# given).
as_wayland_user() {
  # Under the sanitizers, whole stacks: libwayland-client's allocations that Qt's Wayland platform
  # keeps are told from ours only by the frames above them.
  as_other_user env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$WAYLAND_RUNTIME" \
    XDG_CACHE_HOME="$WAYLAND_HOME/.cache" XDG_CONFIG_HOME="$WAYLAND_HOME/.config" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0" "$@"
}

# Starts the program of FOLDER with -auto as that user on the compositor's SOCKET (PROGRAM_PID), with
# the NAME=VALUE entries of SESSION_ENV too (an Xwayland DISPLAY, TAVROLIN_KEY_ROUTE).
SESSION_ENV=()
start_auto_in_session() {
  local folder=$1 socket=$2
  chmod -R a+rX "$folder"
  chown -R "$WAYLAND_USER:" "$folder"
  (cd "$folder" && as_wayland_user WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland "${SESSION_ENV[@]}" ./tavrolin -auto) \
    >"$folder/stdout" 2>"$folder/stderr" &
  PROGRAM_PID=$!
  E2E_PIDS+=("$PROGRAM_PID")
}

# The same, to its end with STATUS (0 unless given: 1 when a keystroke command was not typed).
run_auto_in_session() {
  start_auto_in_session "$1" "$2"
  expect_exit_status "${3:-0}" "$1/stderr"
}

# Waits until the compositor has made its socket in the runtime folder; prints its name. A
# compositor that ended first may have lost a display to another program that took it between its
# look and its bind (its Xwayland's, /tmp/.X11-unix/XN): it is started again, a few times.
wait_wayland_socket() {
  local log=$1 bound=${2:-30} socket attempt deadline
  for attempt in 1 2 3 4; do
    deadline=$((SECONDS + bound))
    while [ $SECONDS -lt $deadline ]; do
      socket=$(find "$WAYLAND_RUNTIME" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' 2>/dev/null | head -n1)
      if [ -n "$socket" ]; then
        echo "$socket"
        return 0
      fi
      kill -0 -- "-$(last_compositor)" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 -- "-$(last_compositor)" 2>/dev/null && break
    cp "$WAYLAND_LAST_LOG" "$WAYLAND_LAST_LOG.$attempt" 2>/dev/null || true
    sleep 0.$((RANDOM % 5 + 1))
    start_compositor "$WAYLAND_LAST_LOG" "${WAYLAND_LAST_COMMAND[@]}"
  done
  fail "the compositor made no Wayland socket: $(tail -n5 "$log")"
}

# A terminal recorder for foot: hands every byte it gets, raw, to the file.
write_foot_recorder() {
  local recorder=$1 received=$2
  printf '#!/bin/sh\nexec foot -T recorder sh -c '\''stty raw -echo; exec dd of="%s" bs=1 status=none'\''\n' \
    "$received" >"$recorder"
  chmod 755 "$recorder"
}

# The pid of the program of FOLDER itself (PROGRAM_PID is the shell that runs it as the other user).
program_process() {
  local folder=$1 pid deadline=$((SECONDS + 10))
  while [ $SECONDS -lt $deadline ]; do
    for pid in $(pgrep -x tavrolin || true); do
      [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$folder/tavrolin" ] && echo "$pid" && return 0
    done
    sleep 0.1
  done
  fail "the program of $folder does not run"
}

# Sends SIGTERM to the program of FOLDER and expects it to end by its own close within SECONDS.
terminate_program_within() {
  local folder=$1 seconds=$2 pid status=0
  pid=$(program_process "$folder")
  kill -TERM "$pid"
  ended_within "$pid" "$seconds" || fail "SIGTERM did not end the program within ${seconds}s: $(tail -n3 "$folder/stderr")"
  wait "$PROGRAM_PID" || status=$?
  [ $status -lt 128 ] || fail "the program ended by signal $((status - 128)) instead of its own close"
}

# Starts headless sway with these config lines; sets SWAY_SOCKET.
start_headless_sway() {
  printf '%s\n' "$@" >"$E2E_DIR/sway.conf"
  chmod 644 "$E2E_DIR/sway.conf"
  start_compositor "$E2E_DIR/sway.log" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$E2E_DIR/sway.conf"
  SWAY_SOCKET=$(wait_wayland_socket "$E2E_DIR/sway.log")
}

# The session of the tests that type into foot on headless sway without Xwayland; skips where
# either is missing. Sets SWAY_SOCKET.
start_sway_session_for_foot() {
  command -v sway >/dev/null || skip "sway is not installed"
  command -v foot >/dev/null || skip "foot is not installed"
  wayland_session_setup
  start_headless_sway 'xwayland disable' 'output * resolution 1280x720'
}

# Starts headless sway with Xwayland; sets SWAY_SOCKET and XWAYLAND_DISPLAY. sway hands its
# Xwayland display only to what it starts, so a child of its own tells it.
start_sway_with_xwayland() {
  start_headless_sway 'xwayland enable' 'output * resolution 1280x720' \
    "exec sh -c 'echo \"\$DISPLAY\" >$WAYLAND_HOME/display'"
  local deadline=$((SECONDS + 20))
  until [ -s "$WAYLAND_HOME/display" ]; do
    [ $SECONDS -lt $deadline ] || fail "sway told no Xwayland display: $(tail -n5 "$E2E_DIR/sway.log")"
    sleep 0.1
  done
  XWAYLAND_DISPLAY=$(cat "$WAYLAND_HOME/display")
}
