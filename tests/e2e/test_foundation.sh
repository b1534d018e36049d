#!/usr/bin/env bash
# The program's foundation: the first start creates the list file, a saved list and its backup are
# byte for byte what they should be, a double-click or Delete deletes an entry, Alt+F4 and SIGTERM end the
# program through its close, and "-auto" never maps a window.
source "$(dirname "$0")/lib.sh"

start_desktop

# "Save Launcher List" (Command4) in twips, and the message that answers it.
save_list() {
  click_twips "$1" 10620 3165 1560 390
  answer_message_box "Tavrolin"
}

close_by_alt_f4() {
  close_window "$1" "$PROGRAM_PID"
  expect_clean_exit "$folder/stderr"
}

# The first start in an empty folder creates the list file as one empty line; a save backs it up
# and writes the empty list.
folder=$(program_folder)
start_program "$folder"
id=$(wait_window "Quellmar Tavrolin")
expect_bytes "$folder/autostart.cfg" '\r\n'
[ "$(xwininfo -id "$id" | awk '/Width:/ {print $2} /Height:/ {print $2}' | tr '\n' x)" = "823x547x" ] ||
  fail "the client area is not 823 by 547 pixels"
# Docks match the window to its desktop entry by its class.
wm_class=$(xprop -id "$id" WM_CLASS)
[ "${wm_class#*= }" = '"tavrolin", "org.tavrolin.Tavrolin"' ] || fail "the window's class: $wm_class"
# A picture of the window as first shown, left in the build folder to look at.
import -window root "${TAVROLIN_BUILD:-$E2E_DIR}/e2e-foundation.png"
save_list "$id"
expect_bytes "$folder/autostart.bak" '\r\n'
expect_bytes "$folder/autostart.cfg" ''
close_by_alt_f4 "$id"
[ -f "$folder/Tavrolin.cfg" ] || fail "the close did not write Tavrolin.cfg"

# A prepared list loads trimmed and without its empty lines; a save writes it back so and keeps
# the file as it was in the backup.
folder=$(program_folder)
prepared='  /bin/true  \r\n\r\nsecond entry\r\n   \r\n\tthird,100|ENTER\r\nlast'
printf "$prepared" >"$folder/autostart.cfg"
start_program "$folder"
id=$(wait_window "Quellmar Tavrolin")
save_list "$id"
expect_bytes "$folder/autostart.bak" "$prepared"
expect_bytes "$folder/autostart.cfg" '/bin/true\r\nsecond entry\r\n\tthird,100|ENTER\r\nlast\r\n'
# A double-click on the first entry deletes it from the window; the next save writes the rest and
# backs up what the first save wrote.
xdotool mousemove --window "$id" 40 6 click --repeat 2 --delay 80 1
save_list "$id"
expect_bytes "$folder/autostart.bak" '/bin/true\r\nsecond entry\r\n\tthird,100|ENTER\r\nlast\r\n'
expect_bytes "$folder/autostart.cfg" 'second entry\r\n\tthird,100|ENTER\r\nlast\r\n'
# Delete on the keyboard deletes the selected entry as the double-click does.
xdotool mousemove --window "$id" 40 6 click 1
sleep 0.2
xdotool key Delete
save_list "$id"
expect_bytes "$folder/autostart.cfg" '\tthird,100|ENTER\r\nlast\r\n'
close_by_alt_f4 "$id"

# SIGTERM, as at the session's end, closes the window the ordinary way: the place is stored.
folder=$(program_folder)
start_program "$folder"
wait_window "Quellmar Tavrolin" >/dev/null
kill -TERM "$PROGRAM_PID"
expect_clean_exit "$folder/stderr"
grep -q '^left=' "$folder/Tavrolin.cfg" || fail "SIGTERM did not store the window position"

# The automatic mode with an empty list ends by itself without ever mapping a window.
folder=$(program_folder)
run_auto_without_window "$folder"
expect_bytes "$folder/autostart.cfg" '\r\n'
[ -f "$folder/Tavrolin.cfg" ] || fail "the automatic mode did not store the window position"

echo "PASS: foundation"
