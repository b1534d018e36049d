# Shared by the end-to-end tests: a private X server with openbox, a temporary program folder,
# and helpers to find and drive the program's window. Source it; it cleans up on exit.
set -euo pipefail

: "${TAVROLIN:?the path of the built program}"

E2E_DIR=$(mktemp -d /tmp/tavrolin-e2e.XXXXXX)
E2E_PIDS=()

e2e_cleanup() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts Xvfb on a free display and openbox on it; exports DISPLAY.
start_desktop() {
  local fd_file="$E2E_DIR/display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fd_file" 2>/dev/null &
  E2E_PIDS+=($!)
  local tries=0
  until [ -s "$fd_file" ]; do
    sleep 0.05
    tries=$((tries + 1))
    [ $tries -lt 200 ] || fail "Xvfb did not start"
  done
  export DISPLAY=":$(head -n1 "$fd_file")"
  openbox --sm-disable >/dev/null 2>&1 &
  E2E_PIDS+=($!)
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do sleep 0.05; done
}

# Copies the program into a fresh folder of its own and prints that folder.
program_folder() {
  local folder="$E2E_DIR/app$((RANDOM))"
  mkdir -p "$folder"
  cp "$TAVROLIN" "$folder/tavrolin"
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

# Waits until a process has ended, failing after the timeout.
wait_exit() {
  local pid=$1 timeout=${2:-20}
  local deadline=$((SECONDS + timeout))
  while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "process $pid still running after ${timeout}s"
    sleep 0.1
  done
}

# Expects a file to hold exactly these bytes (printf format).
expect_bytes() {
  local file=$1 format=$2
  cmp -s "$file" <(printf "$format") || fail "$file holds $(od -c "$file" | head -n5), expected $(printf "$format" | od -c | head -n5)"
}
