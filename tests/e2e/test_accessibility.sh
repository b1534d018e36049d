#!/usr/bin/env bash
# What a screen reader hears: the window's accessibility tree read through AT-SPI, on a private
# session bus with its own accessibility bus, with Qt's bridge on as a screen reader turns it on.
source "$(dirname "$0")/lib.sh"

launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || fail "at-spi2-core is not installed (scripts/packages-test)"
/usr/bin/python3 -c "import pyatspi" 2>/dev/null || fail "python3-pyatspi is not installed (scripts/packages-test)"
start_desktop

folder=$(program_folder)
tree="$E2E_DIR/tree"
# The session bus, the accessibility bus and the program end with the inner shell.
dbus-run-session -- bash -c '
  "$1" --launch-immediately >/dev/null 2>&1 &
  bus=$!
  (cd "$2" && QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec ./tavrolin) >"$2/stdout" 2>"$2/stderr" &
  program=$!
  /usr/bin/python3 "$3" "Quellmar Tavrolin" 30 >"$4"
  status=$?
  kill "$program" "$bus" 2>/dev/null
  wait
  exit $status
' _ "$launcher" "$folder" "$(dirname "$0")/accessibility_tree.py" "$tree" ||
  fail "the accessibility tree could not be read: $(cat "$tree" "$folder/stderr")"

for expected in "text|Application to Launch" "text|Delay" "text|Commands (comma separated)" \
  "list|Launch list" "list|Log" "push button|Browse" "push button|Launch All" "check box|Exit After Launch"; do
  grep -qxF "$expected" "$tree" || fail "a screen reader does not hear \"$expected\"; it hears: $(tr '\n' ';' <"$tree")"
done
echo "PASS: the accessibility tree"
