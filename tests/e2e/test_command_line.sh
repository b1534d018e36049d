#!/usr/bin/env bash
# The command line through the real program: -auto's output and exit status with a display, with
# none at all and with one that nobody serves (which -auto never connects to); --help and --version
# touching nothing; the window without a display failing with its reason; toolkit options never
# applied; SIGTERM ending an automatic run through the close.
source "$(dirname "$0")/lib.sh"

start_desktop

# A display number that no server answers.
dead_display=$(unserved_display)

# The environment's variables for env: xvfb (the test's X server), none (no display at all) or
# dead (a display nobody serves); never a chosen Qt platform. A ",C" after it reads the system's
# reasons in English.
environment_of() {
  case ${1%,C} in
    xvfb) echo "-u QT_QPA_PLATFORM" ;;
    none) echo "-u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY" ;;
    dead) echo "-u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY=:$dead_display" ;;
  esac
  [ "${1%,C}" = "$1" ] || echo "LC_ALL=C"
}

# The names in the program's folder besides the program and the run's own records.
files_beside() { (cd "$1" && LC_ALL=C ls -A | grep -vx 'tavrolin\|libtavrolin-[a-z]*\.so\|stdout\|stderr' | tr '\n' ' ') || true; }

# One case: NAME ENVIRONMENT LIST STATUS STDOUT STDERR FILES [ARGUMENT ...]
# LIST is a printf format for autostart.cfg, "-" for no list file, "folder" for a folder in its
# place. STDOUT and STDERR are the exact output (printf formats; @ stands for the program's
# folder). FILES: what is left beside the program: "untouched" (nothing), "created" (the list
# and settings files), "any".
expect_run() {
  local name=$1 environment=$2 list=$3 status=$4 out=$5 err=$6 files=$7 folder actual=0
  shift 7
  folder=$(program_folder)
  case $list in
    -) ;;
    folder) mkdir "$folder/autostart.cfg" ;;
    *) printf "$list" >"$folder/autostart.cfg" ;;
  esac
  # shellcheck disable=SC2046
  (cd "$folder" && exec env $(environment_of "$environment") timeout 60 ./tavrolin "$@") \
    >"$folder/stdout" 2>"$folder/stderr" || actual=$?
  [ "$actual" = "$status" ] || fail "$name: status $actual, expected $status; stderr: $(cat "$folder/stderr")"
  cmp -s "$folder/stdout" <(printf "${out//@/$folder}") ||
    fail "$name: standard output holds '$(cat "$folder/stdout")', expected '$(printf "${out//@/$folder}")'"
  cmp -s "$folder/stderr" <(printf "${err//@/$folder}") ||
    fail "$name: standard error holds '$(cat "$folder/stderr")', expected '$(printf "${err//@/$folder}")'"
  case $files in
    untouched) [ -z "$(files_beside "$folder")" ] || fail "$name: the run left $(files_beside "$folder")" ;;
    created) [ "$(files_beside "$folder")" = "Tavrolin.cfg autostart.cfg " ] ||
      fail "$name: the folder holds $(files_beside "$folder")" ;;
  esac
  echo "ok: $name"
}

no_x='there is no X display (DISPLAY is not set)'

version='Tavrolin 1.0.0\nCopyright (c) 2026 The Tavrolin developers
MIT License: you may use, copy, change and pass it on with this notice;\nit comes with no warranty of any kind.\n'
expect_run "--version" xvfb - 0 "$version" '' untouched --version
expect_run "--version without a display" none - 0 "$version" '' untouched --version
# A mistake for an option opens no window: it says so, with status 2.
expect_run "--auto" xvfb - 2 '' 'unknown option --auto (try --help)\n' untouched --auto
expect_run "--hel" none - 2 '' 'unknown option --hel (try --help)\n' untouched --hel
expect_run "-auto, empty list" xvfb - 0 '' '' created -auto
expect_run "-AUTO, no display" none - 0 '' '' created -AUTO
expect_run "-auto never connects to the display" dead '/bin/true\r\n' 0 \
  'Launching /bin/true with no commands... OK\n' '' created -auto
expect_run "-auto, a missing path" none '/nonexistent/x\r\n/bin/true\r\n' 1 \
  'Launching /nonexistent/x with no commands... Error 3\nLaunching /bin/true with no commands... OK\n' '' created -auto
expect_run "-auto, commands not typed" xvfb \
  '/bin/true,0|ENTR,"{TAB",F55\r\n/bin/true,abc|TAB\r\n/bin/true|TAB\r\n' 1 \
  'Launching /bin/true with commands [ENTR,"{TAB",F55]. OK
Command ENTR not typed: unknown key name "ENTR"
Command "{TAB" not typed: unbalanced braces: a "{" is not closed
Command F55 not typed: unknown key name "F55"
Launching /bin/true with commands [TAB]. OK
Commands [TAB] not typed: the delay "abc" is not a number
Launching /bin/true with commands [TAB]. OK
Commands [TAB] not typed: no delay is given\n' '' created -auto
# An empty command is the empty key name; a NUL byte would cut the path to /bin/true, which would run.
expect_run "-auto, an empty command and a path holding a NUL byte" xvfb \
  '/bin/true,0|ENTR,,ESC\r\n/bin/true\0/nonexistent\r\n' 1 \
  'Launching /bin/true with commands [ENTR,,ESC]. OK
Command ENTR not typed: unknown key name "ENTR"
Command  not typed: empty key name {}
Launching /bin/true\0/nonexistent with no commands... Error 2
Path not opened: the path holds a NUL byte, which no file name can hold\n' '' created -auto
expect_run "-auto, keys typed" xvfb '/bin/true,0|"x",ESC\r\n' 0 \
  'Launching /bin/true with commands ["x",ESC]. OK\n' '' created -auto
expect_run "-auto, keys without a display" none '/bin/true,0|ENTER,TAB\r\n/nonexistent,0|TAB\r\n' 1 \
  "Launching /bin/true with commands [ENTER,TAB]. OK
Command ENTER not typed: no key route: $no_x
Command TAB not typed: no key route
Launching /nonexistent with commands [TAB]. Error 2
Commands [TAB] not typed: the launch failed\n" "Cannot send keystrokes: $no_x\n" created -auto
expect_run "-auto, a list file that cannot be created" none,C folder 1 '' \
  'Cannot create the launch list file @/autostart.cfg: Is a directory.\n' any -auto
expect_run "the window without a display" none - 1 '' \
  'Cannot open the window: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n' untouched
expect_run "the window without a display, with arguments" none - 1 '' \
  'Cannot open the window: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n' untouched -auto x

# --help and -h: the usage, the options and the folder of the files; nothing touched.
for help in --help -h; do
  folder=$(program_folder)
  (cd "$folder" && exec env -u DISPLAY -u WAYLAND_DISPLAY ./tavrolin "$help") >"$folder/stdout" 2>"$folder/stderr" ||
    fail "$help: status $?"
  for line in 'Usage: tavrolin \[-auto | --check \[FILE\] | --start-at-login | --no-start-at-login | --version | --help\]' \
    "Files, in $folder:" '  -auto .*' '  --check \[FILE\] .*' '  --start-at-login .*' '  --no-start-at-login .*' '  --version .*' '  -h, --help .*'; do
    grep -qxe "$line" "$folder/stdout" || fail "$help: no line '$line' in: $(cat "$folder/stdout")"
  done
  [ ! -s "$folder/stderr" ] || fail "$help wrote to standard error: $(cat "$folder/stderr")"
  [ -z "$(files_beside "$folder")" ] || fail "$help left $(files_beside "$folder")"
done
echo "ok: --help and -h"

# The start-at-login switches say what they did, on standard output with status 0 or on standard
# error with status 1, and touch no list file.
for switch in --start-at-login --no-start-at-login; do
  folder=$(program_folder)
  status=0
  (cd "$folder" && exec env -u DISPLAY -u WAYLAND_DISPLAY ./tavrolin "$switch") >"$folder/stdout" 2>"$folder/stderr" ||
    status=$?
  case $status in
    0) [ "$(wc -l <"$folder/stdout")" = 1 ] && [ ! -s "$folder/stderr" ] ;;
    1) [ "$(wc -l <"$folder/stderr")" = 1 ] && [ ! -s "$folder/stdout" ] ;;
    *) false ;;
  esac || fail "$switch: status $status, stdout '$(cat "$folder/stdout")', stderr '$(cat "$folder/stderr")'"
  [ -z "$(files_beside "$folder")" ] || fail "$switch left $(files_beside "$folder")"
done
echo "ok: the start-at-login switches"

# The window on a display that nobody serves: the reason, status 1, no abort.
folder=$(program_folder)
status=0
(cd "$folder" && exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY=:$dead_display ./tavrolin) \
  >"$folder/stdout" 2>"$folder/stderr" || status=$?
[ $status = 1 ] || fail "the window on a dead display ended with status $status"
[ "$(tail -n1 "$folder/stderr")" = "Cannot open the window: could not connect to display :$dead_display" ] ||
  fail "the window on a dead display says: $(cat "$folder/stderr")"
[ -z "$(files_beside "$folder")" ] || fail "the window on a dead display left $(files_beside "$folder")"
echo "ok: the window on a display nobody serves"

# The toolkit sees none of the arguments: -auto beside a toolkit option shows the window, and the
# toolkit's options for the title and the place change nothing.
for arguments in "-auto -reverse" "-style Fusion -auto" "-platform xcb -auto" "-session x -auto" \
  "-qwindowtitle Foo" "-qwindowgeometry 400x300+500+400"; do
  folder=$(program_folder)
  printf 'left=1500\r\ntop=1500\r\n' >"$folder/Tavrolin.cfg"
  # shellcheck disable=SC2086
  start_program "$folder" $arguments
  id=$(wait_window "Quellmar Tavrolin")
  left=$(xwininfo -id "$id" | awk '/Absolute upper-left X:/ {print $4}')
  [ "$left" -lt 200 ] || fail "$arguments: the window is at x=$left, not at its stored place"
  kill -TERM "$PROGRAM_PID"
  expect_clean_exit "$folder/stderr"
  grep -q '^left=1500' "$folder/Tavrolin.cfg" || fail "$arguments: the stored place changed: $(cat "$folder/Tavrolin.cfg")"
done
echo "ok: toolkit options are never applied"

# SIGTERM during an automatic run's wait: the close stores the place and the program ends at once,
# with status 1 (the run did not reach its end).
folder=$(program_folder)
printf '/bin/true,30000|ENTER\r\n' >"$folder/autostart.cfg"
(cd "$folder" && exec env -u DISPLAY -u WAYLAND_DISPLAY ./tavrolin -auto) >"$folder/stdout" 2>"$folder/stderr" &
PROGRAM_PID=$!
E2E_PIDS+=("$PROGRAM_PID")
until [ -s "$folder/stdout" ]; do sleep 0.05; done
kill -TERM "$PROGRAM_PID"
# Ended by the signal, not by the 30 s delay running out.
wait_exit "$PROGRAM_PID" 15
expect_exit_status 1 "$folder/stderr"
grep -q '^left=' "$folder/Tavrolin.cfg" || fail "SIGTERM did not store the place"
[ "$(cat "$folder/stdout")" = 'Launching /bin/true with commands [ENTER]. OK' ] ||
  fail "the interrupted run logged: $(cat "$folder/stdout")"
echo "ok: SIGTERM ends an automatic run through the close"

# A reader of the log that goes away early does not end the run.
folder=$(program_folder)
printf '/bin/true\r\n/bin/true\r\n' >"$folder/autostart.cfg"
# The reason is read in English, whatever the caller's language.
first=$( (cd "$folder" && env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C ./tavrolin -auto 2>"$folder/stderr"; echo "status $?" >"$folder/status") |
  head -n1)
[ "$first" = 'Launching /bin/true with no commands... OK' ] || fail "the first line read: $first"
# The lines nobody read are lost output: the run goes to its end and then fails.
[ "$(cat "$folder/status")" = "status 1" ] || fail "without its reader -auto ended with $(cat "$folder/status")"
grep -qx 'write error: Broken pipe' "$folder/stderr" || fail "without its reader -auto said: $(cat "$folder/stderr")"
grep -q '^left=' "$folder/Tavrolin.cfg" || fail "without its reader -auto did not reach its close"
echo "ok: -auto outlives the reader of its log"

# Output that cannot be written, to a full disk or a closed descriptor, is a failure.
for target in /dev/full closed; do
  for arguments in --help --version --start-at-login -auto; do
    folder=$(program_folder)
    printf '/bin/true\r\n' >"$folder/autostart.cfg"
    status=0
    run() { env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$folder/config" ./tavrolin $arguments; }
    if [ $target = closed ]; then
      (cd "$folder" && run >&- 2>"$folder/stderr") || status=$?
    else
      (cd "$folder" && run >/dev/full 2>"$folder/stderr") || status=$?
    fi
    [ $status = 1 ] || fail "$arguments to $target: status $status, not 1"
    grep -q '^write error: ' "$folder/stderr" || fail "$arguments to $target said: $(cat "$folder/stderr")"
  done
  grep -q '^left=' "$folder/Tavrolin.cfg" || fail "-auto to $target did not run to its close"
done
echo "ok: output that cannot be written fails"

# The start at login in a configuration folder of the test's own: removing what is not there
# says so; a program in a folder the session's autostart refuses is told that it will not start.
config="$E2E_DIR/config-home"
folder=$(program_folder)
(cd "$folder" && exec env XDG_CONFIG_HOME="$config" ./tavrolin --no-start-at-login) >"$folder/stdout" 2>&1 ||
  fail "--no-start-at-login with nothing set: status $?"
[ "$(cat "$folder/stdout")" = "Tavrolin was not set to start at login" ] ||
  fail "--no-start-at-login with nothing set said: $(cat "$folder/stdout")"
awkward="$E2E_DIR/50% off"
mkdir -p "$awkward"
cp "$TAVROLIN" "$awkward/tavrolin"
cp "$(dirname "$TAVROLIN")"/libtavrolin-{qt,glib}.so "$awkward/"
status=0
(cd "$awkward" && exec env XDG_CONFIG_HOME="$config" ./tavrolin --start-at-login) >"$awkward/stdout" 2>"$awkward/stderr" ||
  status=$?
[ $status = 1 ] || fail "--start-at-login from $awkward: status $status"
grep -qF "Tavrolin will not start at login: $config/autostart/tavrolin.desktop is written, but its path $awkward/tavrolin holds \"%\"" \
  "$awkward/stderr" || fail "--start-at-login from $awkward said: $(cat "$awkward/stderr")"
echo "ok: the start at login says when there is nothing to remove and when it will not start"

# Control characters of a path reach a terminal escaped (they would move its cursor or set its
# title), and a pipe or a file every byte as it is. script(1) gives the program a terminal.
folder="$E2E_DIR/escape"$'\e'"]0;owned"$'\a'"here"
mkdir "$folder"
cp "$TAVROLIN" "$folder/tavrolin"
cp "$(dirname "$TAVROLIN")"/libtavrolin-{qt,glib}.so "$folder/"
printf '%s\r\n' "$folder/missing" >"$folder/autostart.cfg"
shown='escape\x1b]0;owned\x07here'
for mode in --help --check -auto; do
  TAVROLIN_ESCAPED="$folder/tavrolin" LC_ALL=C script -qec "cd / && env -u DISPLAY -u WAYLAND_DISPLAY \"\$TAVROLIN_ESCAPED\" $mode" /dev/null \
    >"$E2E_DIR/terminal" 2>&1 </dev/null || true
  grep -qF "$shown" "$E2E_DIR/terminal" || fail "$mode on a terminal: $(od -c "$E2E_DIR/terminal" | head -n5)"
  ! grep -q $'\e' "$E2E_DIR/terminal" || fail "$mode wrote an escape character to a terminal"
done
(cd / && env -u DISPLAY -u WAYLAND_DISPLAY "$folder/tavrolin" --help) >"$E2E_DIR/piped" </dev/null
grep -qF "$folder" "$E2E_DIR/piped" || fail "--help into a pipe changed the folder's name: $(od -c "$E2E_DIR/piped" | head -n5)"
echo "ok: control characters escaped on a terminal, kept in a pipe"

# Only the window loads the toolkit: the dynamic loader names each library whose start it calls.
folder=$(program_folder)
printf '/bin/true\r\n' >"$folder/autostart.cfg"
initialised_by() {
  rm -f "$folder"/loader.*
  (cd "$folder" && exec env LD_DEBUG=libs LD_DEBUG_OUTPUT="$folder/loader" XDG_CONFIG_HOME="$config" timeout 60 \
    ./tavrolin "$@") >/dev/null 2>&1 || true
  sed -n 's/.*calling init: //p' "$folder"/loader.* | sort -u
}
for arguments in -auto --check --help --version --start-at-login --no-start-at-login; do
  qt=$(initialised_by "$arguments" | grep 'libQt6' || true)
  [ -z "$qt" ] || fail "tavrolin $arguments initialised $qt"
done
# Nor GLib, for a program started without a bus to ask for its scope.
glib=$(env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$folder" initialised_by -auto | grep 'libg[a-z]*-2\.0' || true)
[ -z "$glib" ] || fail "tavrolin -auto of a program initialised $glib"
DISPLAY='' WAYLAND_DISPLAY='' initialised_by | grep '/libQt6Widgets\.so' >/dev/null ||
  fail "the window initialised no Qt, so the loader's record shows nothing"
echo "ok: -auto, --check and the other switches load no Qt, the window does; -auto of a program no GLib"

# A copy of the program without its modules says what it misses, where it looked, and ends.
alone="$E2E_DIR/alone"
mkdir -p "$alone"
cp "$TAVROLIN" "$alone/tavrolin"
status=0
(cd "$alone" && exec timeout 60 ./tavrolin) >/dev/null 2>"$alone/stderr" || status=$?
[ $status = 1 ] && grep -qF "Cannot open the window: cannot find libtavrolin-qt.so in $alone or " "$alone/stderr" ||
  fail "the window without its module: status $status, $(cat "$alone/stderr")"
echo "ok: the window without its module says so"

echo "PASS: command line"
