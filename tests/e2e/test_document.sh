#!/usr/bin/env bash
# The launch list kept like a document, on the real window: the question at the user's close
# (either answer closes; AskToSave=0 closes at once), a second window that follows the first's
# save, and asks when it has edits of its own; F2 edits in place; Alt+Down and a drag move; a
# turned-off entry kept by Save, never launched by -auto and left out by --check; the window
# manager's close while a message box is open.
source "$(dirname "$0")/lib.sh"

start_desktop

# The middle of a row of the launch list: rows of 11 px at 96 DPI in the default font.
row_y() { echo $((5 + 11 * $1)); }
select_row() { xdotool mousemove --window "$1" 40 "$(row_y "$2")" click 1; }

# A fresh program on this list (printf format), its window's id in id.
start_on() {
  folder=$(program_folder)
  printf "$1" >"$folder/autostart.cfg"
  [ -z "${2:-}" ] || printf "$2" >"$folder/Tavrolin.cfg"
  start_program "$folder"
  id=$(wait_window "Quellmar Tavrolin")
}

source "$E2E_LIB/close_button.sh"

# Presses keys in the window's launch list, which has the focus at start.
keys_in_list() { xdotool windowactivate --sync "$id" 2>/dev/null || true; xdotool key --clearmodifiers "$@"; }

# The question at the user's close, answered by this key; the program ends either way.
for answer in Return Escape; do
  start_on 'a\r\nb\r\n'
  select_row "$id" 0
  keys_in_list Delete
  xdotool windowactivate --sync "$id" 2>/dev/null || true
  xdotool key --clearmodifiers alt+F4
  box=$(wait_window Tavrolin)
  text=$(window_text "$box")
  texts_within "$text" "Save the changes to the launch list?" || fail "the question reads '$text'"
  xdotool windowactivate --sync "$box" key "$answer"
  expect_clean_exit "$folder/stderr"
  if [ "$answer" = Return ]; then
    expect_bytes "$folder/autostart.cfg" 'b\r\n'
    expect_bytes "$folder/autostart.bak" 'a\r\nb\r\n'
  else
    expect_bytes "$folder/autostart.cfg" 'a\r\nb\r\n'
  fi
  echo "ok: the question at close, answered with $answer"
done

# The window manager's close of the main window while the question is open: the program ends,
# the file as it was.
start_on 'a\r\nb\r\n'
select_row "$id" 0
keys_in_list Delete
xdotool windowactivate --sync "$id" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4
wait_window Tavrolin >/dev/null
click_close_button "$id"
wait_exit "$PROGRAM_PID" 10
expect_bytes "$folder/autostart.cfg" 'a\r\nb\r\n'
echo "ok: the window manager's close while the question is open"

# AskToSave=0: the old silent close, the key never written.
start_on 'a\r\nb\r\n' 'AskToSave=0\r\n'
select_row "$id" 0
keys_in_list Delete
close_window "$id" "$PROGRAM_PID"
expect_clean_exit "$folder/stderr"
expect_bytes "$folder/autostart.cfg" 'a\r\nb\r\n'
grep -q AskToSave=0 "$folder/Tavrolin.cfg" || fail "the setting was dropped: $(cat "$folder/Tavrolin.cfg")"
echo "ok: AskToSave=0 closes at once"

# F2 edits in place, Alt+Down moves, a drag moves back; Save writes what the window shows.
start_on '/usr/bin/xcalc\r\n#/usr/bin/xterm\r\nlast\r\n'
select_row "$id" 0
keys_in_list F2
dialog=$(wait_window "Edit Entry")
xdotool windowactivate --sync "$dialog" key ctrl+a type /usr/bin/xclock
xdotool key Tab Tab ctrl+a type 900
xdotool key Tab type TAB
xdotool key Return
deadline=$((SECONDS + 10))
while xdotool search --onlyvisible --name '^Edit Entry$' >/dev/null 2>&1; do
  [ $SECONDS -lt $deadline ] || fail "the entry dialog did not close"
  sleep 0.1
done
keys_in_list alt+Down
# A drag of the last entry to the top, in small steps as a hand makes it.
xdotool mousemove --window "$id" 40 "$(row_y 2)" mousedown 1
for y in $(seq "$(row_y 2)" -2 2); do xdotool mousemove --window "$id" 40 "$y" sleep 0.05; done
xdotool sleep 0.3 mouseup 1
click_save_button "$id"
answer_message_box
expect_bytes "$folder/autostart.cfg" 'last\r\n#/usr/bin/xterm\r\n/usr/bin/xclock,900|TAB\r\n'
echo "ok: F2, Alt+Down and a drag"

# The window manager's close of the main window while "List saved!" is open ends the program.
click_save_button "$id"
box=$(wait_window Tavrolin)
click_close_button "$id"
wait_exit "$PROGRAM_PID" 10
grep -q '^left=' "$folder/Tavrolin.cfg" || fail "the place was not stored: $(cat "$folder/Tavrolin.cfg")"
echo "ok: the window manager's close with a message box open"

# Two windows on one list: B, without edits, follows A's save, and its own save keeps A's entry.
start_on 'a\r\n'
a_id=$id a_pid=$PROGRAM_PID
start_program "$folder"
b_pid=$PROGRAM_PID
deadline=$((SECONDS + 20))
until [ "$(xdotool search --onlyvisible --name '^Quellmar Tavrolin$' | wc -l)" -ge 2 ]; do
  [ $SECONDS -lt $deadline ] || fail "the second window did not open"
  sleep 0.1
done
b_id=$(xdotool search --onlyvisible --name '^Quellmar Tavrolin$' | grep -v "^$a_id\$" | head -n1)
# Side by side, so that a click meant for one never lands on the other.
xdotool windowmove --sync "$b_id" 960 0
click_twips "$a_id" 30 4065 4275 345
xdotool type /usr/bin/from-a
click_twips "$a_id" 9840 4065 585 345
click_save_button "$a_id"
answer_message_box
sleep 1
click_save_button "$b_id"
answer_message_box
expect_bytes "$folder/autostart.cfg" 'a\r\n/usr/bin/from-a\r\n'
echo "ok: a second window follows the first's save"

# B with an edit of its own is asked before it replaces A's save; No keeps A's.
select_row "$b_id" 0
id=$b_id keys_in_list Delete
click_twips "$a_id" 30 4065 4275 345
xdotool key ctrl+a type /usr/bin/again
click_twips "$a_id" 9840 4065 585 345
click_save_button "$a_id"
answer_message_box
sleep 1
click_save_button "$b_id"
box=$(wait_window Tavrolin)
text=$(window_text "$box")
texts_within "$text" "autostart.cfg was changed by another program" || fail "the question reads '$text'"
xdotool windowactivate --sync "$box" key Escape
expect_bytes "$folder/autostart.cfg" 'a\r\n/usr/bin/from-a\r\n/usr/bin/again\r\n'
echo "ok: a second window with edits is asked"
kill "$a_pid" "$b_pid" 2>/dev/null || true

# A turned-off entry: -auto passes over it without a log line, --check leaves it out.
folder=$(program_folder)
printf '#%s\r\n/bin/true\r\n' "$E2E_DIR/never" >"$folder/autostart.cfg"
printf '#!/bin/sh\ntouch "%s"\n' "$E2E_DIR/ran" >"$E2E_DIR/never"
chmod +x "$E2E_DIR/never"
(cd "$folder" && env -u DISPLAY timeout 20 ./tavrolin -auto) >"$folder/auto.out" 2>&1 || fail "-auto: $(cat "$folder/auto.out")"
[ ! -e "$E2E_DIR/ran" ] || fail "-auto launched the turned-off entry"
[ "$(grep -c Launching "$folder/auto.out")" -eq 1 ] || fail "-auto logged: $(cat "$folder/auto.out")"
(cd "$folder" && timeout 20 ./tavrolin --check) >"$folder/check.out" 2>&1 || fail "--check: $(cat "$folder/check.out")"
grep -q '0 of 1 entries' "$folder/check.out" || fail "--check said: $(cat "$folder/check.out")"
echo "ok: a turned-off entry"
