#!/usr/bin/env bash
# scripts/test-user makes its user once, under its lock, however many suites ask at once: while
# another holds the lock it waits and adds nobody; then every caller gets the one user made.
set -euo pipefail
[ "$(id -u)" -eq 0 ] || { echo "SKIP: only root adds users"; exit 77; }
helper=$(cd "$(dirname "$0")/.." && pwd)/scripts/test-user
export TAVROLIN_TEST_USER=tavtest$$
out=$(mktemp -d)
trap 'userdel "$TAVROLIN_TEST_USER" 2>/dev/null || true; groupdel "$TAVROLIN_TEST_USER" 2>/dev/null || true; rm -rf "$out" "/run/$TAVROLIN_TEST_USER.lock"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

exec {lock}>"/run/$TAVROLIN_TEST_USER.lock"
flock "$lock"
# The callers must not share our hold of the lock.
for i in 1 2 3 4 5 6; do "$helper" {lock}>&- >"$out/$i" 2>&1 & done
sleep 1
! id -u "$TAVROLIN_TEST_USER" >/dev/null 2>&1 || fail "the user was added while another held the lock"
exec {lock}>&-
wait
for i in 1 2 3 4 5 6; do [ "$(cat "$out/$i")" = "$TAVROLIN_TEST_USER" ] || fail "caller $i got: $(cat "$out/$i")"; done
[ "$(grep -c "^$TAVROLIN_TEST_USER:" /etc/passwd)" -eq 1 ] || fail "$(grep "^$TAVROLIN_TEST_USER:" /etc/passwd)"
[ "$(grep -c "^$TAVROLIN_TEST_USER:" /etc/group)" -eq 1 ] || fail "$(grep "^$TAVROLIN_TEST_USER:" /etc/group)"

# A command runs where it was started when that user can reach the folder, and in its home when
# the folder lies in a private one (a checkout in a 0700 folder).
chmod 755 "$out"
mkdir -m 755 "$out/open" "$out/private" "$out/private/inner"
chmod 700 "$out/private"
home=$out/home
[ "$(cd "$out/open" && "$helper" "$home" pwd)" = "$out/open" ] || fail "a reachable folder was left"
[ "$(cd "$out/private/inner" && "$helper" "$home" pwd)" = "$home" ] || fail "an unreachable folder was kept"
[ "$(cd "$out/private/inner" && "$helper" "$home" sh -c 'printf "%s|" "$@"' sh 'a b' '')" = 'a b||' ] ||
  fail "the arguments did not reach the command as they were"
echo "PASS: test user"
