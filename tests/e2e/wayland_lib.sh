# Shared by the tests of keys on Wayland: an unprivileged user of the test's own (or the user
# running it), a private XDG_RUNTIME_DIR, and a compositor run headless in it. Source it after lib.sh.

# Skips the test with the reason: a compositor that truly cannot run here.
skip() {
  echo "SKIP: $*"
  exit 0
}

# WAYLAND_USER runs the compositor and the program: a user made for the test when it runs as root
# (compositors such as sway refuse root), removed at its end; otherwise the user running it.
wayland_user_setup() {
  mkdir -p "$E2E_DIR/home"
  if [ "$(id -u)" -ne 0 ]; then
    WAYLAND_USER=$(id -un)
    return
  fi
  command -v useradd >/dev/null || skip "no useradd to make an unprivileged user"
  WAYLAND_USER="tavk$$$RANDOM"
  useradd --no-create-home --home-dir "$E2E_DIR/home" --shell /bin/sh "$WAYLAND_USER" ||
    fail "cannot make the user $WAYLAND_USER"
  trap 'e2e_cleanup; userdel "$WAYLAND_USER" 2>/dev/null || true' EXIT
  chown "$WAYLAND_USER" "$E2E_DIR/home"
  chmod 755 "$E2E_DIR"
}

# Runs a command as WAYLAND_USER with the session's environment.
as_wayland_user() {
  local env=(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$E2E_DIR/home" XDG_RUNTIME_DIR="$WAYLAND_RUNTIME"
    XDG_CACHE_HOME="$E2E_DIR/home/.cache" XDG_CONFIG_HOME="$E2E_DIR/home/.config" "$@")
  if [ "$(id -u)" -ne 0 ]; then "${env[@]}"; else setpriv --reuid="$WAYLAND_USER" --regid="$(id -g "$WAYLAND_USER")" --init-groups "${env[@]}"; fi
}

# A private runtime folder (0700) of WAYLAND_USER's: WAYLAND_RUNTIME.
wayland_runtime_setup() {
  WAYLAND_RUNTIME=$(mktemp -d "$E2E_DIR/runtime.XXXXXX")
  chmod 700 "$WAYLAND_RUNTIME"
  [ "$(id -u)" -ne 0 ] || chown "$WAYLAND_USER" "$WAYLAND_RUNTIME"
}

# Waits until the compositor has made its socket in the runtime folder; prints its name.
wait_wayland_socket() {
  local log=$1 deadline=$((SECONDS + ${2:-30})) socket
  while [ $SECONDS -lt $deadline ]; do
    socket=$(find "$WAYLAND_RUNTIME" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' 2>/dev/null | head -n1)
    if [ -n "$socket" ]; then
      echo "$socket"
      return 0
    fi
    sleep 0.1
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
