# Shared by the Wine test scripts; source it.

fail() { echo "FAIL: $*" >&2; exit 1; }

# Polls a shell condition for up to N seconds.
eventually() {
  local deadline=$((SECONDS + $1)); shift
  until eval "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}

# The Wine test programs: the probe that reads and drives windows, and Windows paths of ours.
probe() { "$WINE" "$TAVROLIN_PROBE" "$@" 2>/dev/null | tr -d '\r'; }
winpath() { winepath -w "$1" 2>/dev/null; }
