#!/usr/bin/env bash
# Launching for real: "Launch All" opens every entry in order, 1000 ms apart, each program in its own
# folder, a missing path in the middle changing nothing for the rest, an executable document never
# run as shell commands; "Exit After Launch" ends the program; "-auto" does the same unseen.
source "$(dirname "$0")/lib.sh"

start_desktop
# No application of the machine's may take the executable document: whatever this machine has
# installed (an editor that opens in a terminal, say) must not map a window during -auto. Its
# default application is a viewer of the test's own, which records what it opens.
export XDG_DATA_HOME="$E2E_DIR/data" XDG_DATA_DIRS="$E2E_DIR/no-applications" XDG_CONFIG_HOME="$E2E_DIR/config"

record="$E2E_DIR/record"
programs="$E2E_DIR/programs"
mkdir -p "$programs" "$E2E_DIR/own folder"

# A program that appends "name start-time-in-ns current-folder" to the record.
stamp_program() {
  printf '#!/bin/sh\necho "%s $(date +%%s%%N) $(pwd)" >>"%s"\n' "$(basename "$1")" "$record" >"$1"
  chmod +x "$1"
}
stamp_program "$programs/first"
stamp_program "$E2E_DIR/own folder/second"
stamp_program "$programs/third"
# The execute bit that FAT and SMB mounts give every file: still a document.
printf 'touch "%s"\n' "$E2E_DIR/marker" >"$programs/document"
chmod +x "$programs/document"

mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications"
printf '#!/bin/sh\necho "$1" >>"%s"\n' "$E2E_DIR/opened" >"$E2E_DIR/viewer"
chmod +x "$E2E_DIR/viewer"
printf '[Desktop Entry]\nType=Application\nName=Viewer\nExec=%s %%f\nMimeType=text/plain;\n' "$E2E_DIR/viewer" \
  >"$XDG_DATA_HOME/applications/tavrolin-test-viewer.desktop"
printf '[Default Applications]\ntext/plain=tavrolin-test-viewer.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"

list() {
  printf '%s\r\n' "$programs/first" "$programs/missing" "$E2E_DIR/own folder/second" "$programs/document" \
    "$programs/third"
}

# Expects the record to show the three programs in order, each in its own folder, at least
# 1000 ms apart, and the document not run.
expect_run() {
  local what=$1 names folders
  names=$(awk '{print $1}' "$record" | tr '\n' ' ')
  [ "$names" = "first second third " ] || fail "$what: the programs started as '$names'"
  folders=$(cut -d' ' -f3- "$record" | tr '\n' '|')
  [ "$folders" = "$programs|$E2E_DIR/own folder|$programs|" ] || fail "$what: the programs ran in '$folders'"
  awk -v what="$what" 'NR > 1 && ($2 - previous) < 1000000000 { print what ": " $1 " started " ($2 - previous) / 1e6 " ms after the one before"; bad = 1 }
       { previous = $2 } END { exit bad }' "$record" >&2 || fail "$what: the gaps are too short"
  [ ! -e "$E2E_DIR/marker" ] || fail "$what: the executable document ran as shell commands"
  local deadline=$((SECONDS + 10))
  until grep -qxF "$programs/document" "$E2E_DIR/opened" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "$what: the document did not go to its default application"
    sleep 0.1
  done
  rm "$E2E_DIR/opened"
}

# The window: "Launch All" (Command1) with "Exit After Launch" checked as it starts.
folder=$(program_folder)
list >"$folder/autostart.cfg"
start_program "$folder"
id=$(wait_window "Quellmar Tavrolin")
click_twips "$id" 10620 105 1560 495
expect_clean_exit "$folder/stderr"
expect_run "Launch All"
echo "Launch All: the run opened every entry in order and ended the program"

# The automatic mode: the same run, and no window is ever mapped; the missing path makes its
# status 1.
rm -f "$record"
folder=$(program_folder)
list >"$folder/autostart.cfg"
run_auto_without_window "$folder" 1
expect_run "-auto"
echo "-auto: the run opened every entry in order without a window"

# What -auto starts keeps neither its reader waiting nor its errors to itself: `tavrolin -auto | cat`
# ends while the program runs on, and that program's standard error is ours.
folder=$(program_folder)
printf '#!/bin/sh\necho $$ >"%s"\necho "lingering says hello" >&2\nexec sleep 60\n' "$E2E_DIR/lingering.pid" \
  >"$programs/lingering"
chmod +x "$programs/lingering"
printf '%s\r\n' "$programs/lingering" >"$folder/autostart.cfg"
(cd "$folder" && ./tavrolin -auto 2>"$folder/stderr" | cat >"$folder/stdout") &
pipeline=$!
wait_exit "$pipeline" 15
until [ -s "$E2E_DIR/lingering.pid" ]; do sleep 0.05; done
E2E_PIDS+=("$(cat "$E2E_DIR/lingering.pid")")
kill -0 "$(cat "$E2E_DIR/lingering.pid")" || fail "-auto | cat: the launched program is not running"
grep -q "lingering says hello" "$folder/stderr" || fail "-auto: the launched program's standard error is not ours"
echo "-auto | cat: ended while its program runs on, whose errors went to its standard error"

echo "PASS: launch"
