#!/usr/bin/env bash
# Saves of a large list killed under Wine, again and again: the entries are always in the list file
# or its backup, the next start names what a killed save left, a list missing beside its backup is
# said at the start, and the save after it keeps that backup.
# Needs DISPLAY (an X server with a window manager), WINEPREFIX, and the programs named below.
set -euo pipefail
: "${TAVROLIN:?the built tavrolin.exe}" "${TAVROLIN_PROBE:?tavrolin_probe.exe}"
: "${DISPLAY:?an X display}" "${WINEPREFIX:?a Wine prefix}"
WINE=${WINE:-wine}
export WINEDEBUG=-all

work=$(mktemp -d -t tavrolin-wine-save.XXXXXX)
app="$work/app"
cleanup() {
  [ -z "${tavrolin_pid:-}" ] || kill -9 "$tavrolin_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/wine_lib.sh"

start_tavrolin() {
  "$WINE" "$app/tavrolin.exe" >"$work/stdout.txt" 2>"$work/stderr.txt" &
  tavrolin_pid=$!
}
window_shown() { xdotool search --onlyvisible --name '^Quellmar Tavrolin$' >/dev/null 2>&1; }
stop_tavrolin() {
  kill -9 "$tavrolin_pid" 2>/dev/null || true
  wait "$tavrolin_pid" 2>/dev/null || true
  tavrolin_pid=
}
entries_kept() { cmp -s "$work/list.cfg" "$app/autostart.cfg" || cmp -s "$work/list.cfg" "$app/autostart.bak"; }
leftovers() { find "$app" -maxdepth 1 -name 'autostart.cfg.*.tavrolin-tmp' -printf '%f\n'; }

mkdir -p "$app"
cp "$TAVROLIN" "$app/tavrolin.exe"
win_app=$(winpath "$app")
seq -f 'C:\\Tools\\viewer-%06g.exe,600|TAB,ENTER' 1 250000 | sed 's/$/\r/' >"$work/list.cfg"
cp "$work/list.cfg" "$app/autostart.cfg"

echo "a save of 250,000 entries killed seven times: as its backup's or its list's temporary file appears, and later"
# The moment to kill: a temporary file of that name seen (the save is writing it), or a delay.
kill_when() {
  case $1 in
    bak|cfg)
      local pattern="$app/autostart.$1.*.tavrolin-tmp" deadline=$((SECONDS + 10))
      until compgen -G "$pattern" >/dev/null || [ $SECONDS -ge $deadline ]; do :; done ;;
    *) sleep "$1" ;;
  esac
}
for moment in cfg bak cfg 0.01 cfg 0.03 0.2; do
  # What the last kill left is named at this start, in a box before the window shows.
  left=$(leftovers)
  start_tavrolin
  if [ -n "$left" ]; then
    eventually 30 'probe message >/dev/null' || fail "nothing said of $left"
    probe message | grep -F "did not finish: $win_app\\$left" >/dev/null || fail "the start said: $(probe message)"
    probe answer
    said_left=yes
  fi
  eventually 60 window_shown || fail "the window did not appear"
  probe click Command4
  kill_when "$moment"
  stop_tavrolin
  entries_kept || fail "after a kill at $moment the entries are in neither file: $(ls -l "$app")"
done
[ -n "${said_left:-}" ] || fail "no kill left a temporary file of the list to be named"
echo "the list file missing beside its backup: said at the start, and the backup outlives the next save"
cp "$work/list.cfg" "$app/autostart.bak"
rm -f "$app/autostart.cfg" "$app"/autostart.cfg.*.tavrolin-tmp
start_tavrolin
eventually 30 'probe message >/dev/null' || fail "the start said nothing of the missing list"
probe message | grep -F "$win_app\\autostart.cfg is missing; its backup $win_app\\autostart.bak" >/dev/null ||
  fail "the start said: $(probe message)"
probe answer
eventually 30 window_shown || fail "the window did not appear"
probe click Command4
eventually 10 '[ "$(probe message)" = "List saved!" ]' || fail "no \"List saved!\" box: $(probe message)"
probe answer
cmp -s "$work/list.cfg" "$app/autostart.bak" || fail "the save replaced the backup: $(od -c "$app/autostart.bak" | head -n2)"
[ ! -s "$app/autostart.cfg" ] || fail "the empty list was saved as $(od -c "$app/autostart.cfg" | head -n2)"
probe close
eventually 30 '! kill -0 $tavrolin_pid 2>/dev/null' || fail "tavrolin.exe did not end"
echo "PASS"
