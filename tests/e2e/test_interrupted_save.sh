#!/usr/bin/env bash
# A save killed at any of its file operations, and in the middle of a write: the list file holds
# its previous content or the new one, the backup its previous content once its copy is in place,
# the settings file its old or new content, and a later start reads the list whole and its saves
# remove the temporary files the killed one left.
# The real program is killed by a preloaded shim at the Nth write, fsync, close or rename on a
# file of its folder; counting only those keeps the kill points the same whatever Qt and X do.
source "$(dirname "$0")/lib.sh"

shim="$TAVROLIN_BUILD/e2e-helpers/kill_at_call.so"
[ -f "$shim" ] || fail "the shim $shim is not built"
start_desktop

old_list='  one  \r\n\r\ntwo\r\n'
new_list='one\r\ntwo\r\n'
old_backup='previous backup\r\n'
# A rewrite drops the comment line and puts the window's place after the other entries.
old_settings='// dropped\r\nother=keep me\r\n'
new_settings_pattern=$'^other=keep me\r\nleft=[0-9]+\r\ntop=[0-9]+\r\n$'

fresh_folder() {
  folder=$(program_folder)
  printf "$old_list" >"$folder/autostart.cfg"
  printf "$old_backup" >"$folder/autostart.bak"
  printf "$old_settings" >"$folder/Tavrolin.cfg"
}

holds() { cmp -s "$1" <(printf "$2"); }
# Whether the settings file holds a whole rewrite; the x keeps the last line end from $(...).
rewritten() {
  local text
  text=$(cat "$1" && printf x)
  [[ "${text%x}" =~ $new_settings_pattern ]]
}

# Waits for a window with this title while the process lives; prints its id, or nothing once
# the process has ended.
window_while_alive() {
  local title=$1 pid=$2 id
  local deadline=$((SECONDS + 20))
  while [ $SECONDS -lt $deadline ]; do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  fail "no window titled '$title' within 20s"
}

# Starts the program, saves the list, answers the box and closes the window, going as far as the
# program lives. Extra arguments are environment settings for it. Prints its exit status.
save_and_close() {
  local pid id box status=0
  env "$@" "$folder/tavrolin" 2>/dev/null &
  pid=$!
  E2E_PIDS+=("$pid")
  id=$(window_while_alive "Quellmar Tavrolin" "$pid")
  if [ -n "$id" ]; then
    click_save_button "$id"
    box=$(window_while_alive Tavrolin "$pid")
    if [ -n "$box" ]; then
      answer_message_box Tavrolin
      close_window "$id" "$pid"
    fi
  fi
  wait_exit "$pid"
  wait "$pid" || status=$?
  echo "$status"
}

killed_at() {
  save_and_close LD_PRELOAD="$shim" TAVROLIN_KILL_FOLDER="$folder" TAVROLIN_KILL_AT="$1" TAVROLIN_KILL_LOG="$2"
}

# What a kill may leave: each file old or new, the list new only with the backup in place, and
# temporary files that no start opens, hidden ones named after their target.
check_files_after_kill() {
  local point=$1 others
  holds "$folder/autostart.cfg" "$old_list" || holds "$folder/autostart.cfg" "$new_list" ||
    fail "$point: the list file holds $(od -c "$folder/autostart.cfg" | head -n5)"
  holds "$folder/autostart.bak" "$old_backup" || holds "$folder/autostart.bak" "$old_list" ||
    fail "$point: the backup holds $(od -c "$folder/autostart.bak" | head -n5)"
  if holds "$folder/autostart.cfg" "$new_list"; then
    holds "$folder/autostart.bak" "$old_list" || fail "$point: the list was replaced before its backup"
  fi
  holds "$folder/Tavrolin.cfg" "$old_settings" || rewritten "$folder/Tavrolin.cfg" ||
    fail "$point: the settings file holds $(od -c "$folder/Tavrolin.cfg" | head -n5)"
  others=$(cd "$folder" && ls -A | grep -Evx 'tavrolin|libtavrolin-[a-z]*\.so|autostart\.(cfg|bak)|Tavrolin\.cfg' |
    grep -Evx '\.(autostart\.cfg|autostart\.bak|Tavrolin\.cfg)\.[0-9]+\.[A-Za-z0-9]{6}' || true)
  [ -z "$others" ] || fail "$point: unexpected files: $others"
}

# A later start without the shim reads the list whole: its save writes both entries.
check_later_start() {
  local point=$1 status
  status=$(save_and_close)
  [ "$status" = 0 ] || fail "$point: the later start ended with status $status"
  holds "$folder/autostart.cfg" "$new_list" || fail "$point: the later start saved $(od -c "$folder/autostart.cfg" | head -n5)"
  rewritten "$folder/Tavrolin.cfg" ||
    fail "$point: the later close wrote $(od -c "$folder/Tavrolin.cfg" | head -n5)"
  # Its saves of all three files removed what the killed one left behind.
  others=$(cd "$folder" && ls -A | grep -Evx 'tavrolin|libtavrolin-[a-z]*\.so|autostart\.(cfg|bak)|Tavrolin\.cfg' || true)
  [ -z "$others" ] || fail "$point: the later start left the killed save's files: $others"
}

# A run that only counts finds the kill points; they must reach the renames of all three files.
fresh_folder
calls="$E2E_DIR/calls"
status=$(killed_at 0 "$calls")
[ "$status" = 0 ] || fail "the counting run ended with status $status"
for target in autostart.bak autostart.cfg Tavrolin.cfg; do
  grep -q "rename $folder/$target\$" "$calls" || fail "no rename of $target among the counted calls: $(cat "$calls")"
done
points=$(wc -l <"$calls")
counted_folder=$folder

for ((point = 1; point <= points; point++)); do
  fresh_folder
  call=$(sed -n "${point}p" "$calls" | cut -d' ' -f2-)
  call=${call//$counted_folder\//}
  call=${call//$counted_folder/the folder}
  status=$(killed_at "$point" "$E2E_DIR/log-$point")
  [ "$status" = 137 ] || fail "kill point $point ($call): the program ended with status $status"
  check_files_after_kill "$point ($call)"
  check_later_start "$point ($call)"
  echo "kill point $point ($call): files whole"
done

echo "PASS: interrupted save at $points kill points"
