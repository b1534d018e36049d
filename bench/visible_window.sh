# Shared by the start-up timings taken from outside the program. Source it after tests/e2e/lib.sh.

# Waits until the main window is visible, polled without pause (a pause would blur the figures),
# and leaves its id in MAIN_WINDOW: printing it would put a subshell's fork inside the time. Fails
# when PID, which is WHAT, ended first.
await_visible_main_window() {
  local pid=$1 what=$2
  until MAIN_WINDOW=$(xdotool search --onlyvisible --name '^Quellmar Tavrolin$' 2>/dev/null | head -n1) &&
    [ -n "$MAIN_WINDOW" ]; do
    kill -0 "$pid" 2>/dev/null || fail "$what ended before its window appeared"
  done
}
