#!/usr/bin/env bash
# Every file operation failing on the real file system: the message names the file and the
# system's reason, and no file loses what it held.
source "$(dirname "$0")/lib.sh"

# The messages are checked in English; the system gives its reasons in the locale's language.
unset LC_ALL
export LC_MESSAGES=C.UTF-8

start_desktop

# Starts the program of the folder as the caller ("self") or as another user ("other", see
# as_other_user), with a file-size limit in KiB for the caller's runs, and arguments; sets pid
# and stderr, the file that gets its standard error.
start_as() {
  local user=$1 folder=$2 limit=$3
  shift 3
  stderr=$(mktemp "$E2E_DIR/stderr-XXXXXX")
  if [ "$user" = other ]; then
    as_other_user "$folder/tavrolin" "$@" 2>"$stderr" &
  else
    (ulimit -f "$limit" && exec "$folder/tavrolin" "$@") 2>"$stderr" &
  fi
  pid=$!
  E2E_PIDS+=("$pid")
}

# A message is written with "@" for the program's folder. In a box it is read by OCR, so it is
# checked in pieces around the folders, whose random names OCR may misread.
message_in() { echo "${2//@/$1}"; }
expect_message() {
  local pieces
  IFS=$'\n' read -r -d '' -a pieces < <(echo "${1//@\//$'\n'}" && printf '\0') || true
  expect_message_box "${pieces[@]}"
}

# The folder's state without the settings file, which the close may write.
list_state() { folder_state "$1" | grep -v 'Tavrolin\.cfg' || true; }

# Start-up cannot read or create the list file. With -auto the message goes to standard error
# and the run ends; with the window it is shown, and "Save Launcher List" fails too, with its own
# message, so that the empty list never replaces a file it could not read.
# Usage: startup_fault USER SETUP START_MESSAGE SAVE_MESSAGE
startup_fault() {
  local user=$1 setup=$2 start_message=$3 save_message=$4 folder before id
  folder=$(program_folder)
  "$setup" "$folder"
  before=$(list_state "$folder")

  start_as "$user" "$folder" unlimited -auto
  local status=0
  wait "$pid" || status=$?
  [ $status -eq 1 ] || fail "$setup: -auto ended with status $status, not 1"
  grep -Fxq "$(message_in "$folder" "$start_message")" "$stderr" ||
    fail "$setup: standard error holds '$(cat "$stderr")', expected '$(message_in "$folder" "$start_message")'"
  [ "$(list_state "$folder")" = "$before" ] || fail "$setup: -auto changed the folder"

  start_as "$user" "$folder" unlimited
  expect_message "$start_message"
  id=$(wait_window "Quellmar Tavrolin")
  click_save_button "$id"
  expect_message "$save_message"
  close_window "$id" "$pid"
  [ "$(list_state "$folder")" = "$before" ] ||
    fail "$setup: the folder changed: $(diff <(echo "$before") <(list_state "$folder"))"
}

# The folder and all it holds, as root's are to the other user.
read_only_folder() { chmod -R a-w "$1"; }
# A read-only folder without a list sends the files to the user's own folder: here one that
# cannot be made.
read_only_folder_and_user_folder() {
  export XDG_CONFIG_HOME="$1/config"
  read_only_folder "$1"
}
# The folder is the other user's, so that only the list file refuses it.
unreadable_list() {
  chown "$(other_user):" "$1"
  printf 'one\r\ntwo\r\n' >"$1/autostart.cfg"
  chmod 000 "$1/autostart.cfg"
}
folder_as_list() {
  mkdir "$1/autostart.cfg"
  touch "$1/autostart.cfg/inside"
}

startup_fault other read_only_folder_and_user_folder \
  "Cannot create the folder @/config/tavrolin: Permission denied." \
  "Cannot save the launch list file @/config/tavrolin/autostart.cfg: No such file or directory."
unset XDG_CONFIG_HOME
startup_fault other unreadable_list \
  "Cannot read the launch list file @/autostart.cfg: Permission denied." \
  "Cannot back up the launch list file @/autostart.cfg to @/autostart.bak: Permission denied. The list was not saved."
startup_fault self folder_as_list \
  "Cannot create the launch list file @/autostart.cfg: Is a directory." \
  "Cannot save the launch list file @/autostart.cfg: Is a directory."

# What is no file is never read, truncated or replaced, and the message says what it is. The
# device is a node of our own where root may make one, else a link to /dev/null.
device_in() { mknod "$1" c 1 3 2>/dev/null || ln -s /dev/null "$1"; }
device_as_list() {
  device_in "$1/mynull"
  ln -s mynull "$1/autostart.cfg"
}
fifo_as_list() { mkfifo "$1/autostart.cfg"; }
dangling_list() { ln -s gone "$1/autostart.cfg"; }
looping_list() { ln -s autostart.cfg "$1/autostart.cfg"; }
for case in "device_as_list:a device, not a file" "fifo_as_list:a named pipe (FIFO), not a file" \
  "dangling_list:a link to nothing" "looping_list:a link that leads back to itself"; do
  startup_fault self "${case%%:*}" \
    "Cannot read the launch list file @/autostart.cfg: it is ${case#*:}." \
    "Cannot save the launch list file @/autostart.cfg: it is ${case#*:}."
done

# "Save Launcher List" fails: the message names the file and the reason, the list file keeps its
# bytes, the backup holds the list file's previous content ("list") or, when its own copy failed,
# what it held ("kept"), and no temporary file is left.
# Usage: save_fault SETUP FILE_SIZE_LIMIT_KIB BACKUP MESSAGE
save_fault() {
  local setup=$1 limit=$2 backup=$3 message=$4 folder id
  folder=$(program_folder)
  # The blank line and the spaces make what a save writes differ from the file.
  printf '  one  \r\n\r\ntwo\r\n' >"$folder/autostart.cfg"
  printf 'old backup\r\n' >"$folder/autostart.bak"
  "$setup" "$folder"
  # -f: the copy of an earlier case may be read-only, which stops a normal user.
  cp -fp "$folder/autostart.cfg" "$E2E_DIR/list"
  cp -fp "$folder/autostart.bak" "$E2E_DIR/kept"

  start_as self "$folder" "$limit"
  id=$(wait_window "Quellmar Tavrolin")
  click_save_button "$id"
  expect_message "$message"
  close_window "$id" "$pid"

  cmp -s "$folder/autostart.cfg" "$E2E_DIR/list" || fail "$setup: the list file changed: $(od -c "$folder/autostart.cfg" | head -n5)"
  cmp -s "$folder/autostart.bak" "$E2E_DIR/$backup" || fail "$setup: the backup holds $(od -c "$folder/autostart.bak" | head -n5)"
  local others
  others=$(cd "$folder" && ls -A | grep -Evx 'tavrolin|libtavrolin-[a-z]*\.so|autostart\.(cfg|bak)|Tavrolin\.cfg' || true)
  [ -z "$others" ] || fail "$setup: files left behind: $others"
}

read_only_list() { chmod 444 "$1/autostart.cfg"; }
# Lines ended by LF alone grow by a CR each when saved: 2000 bytes fit in 2 KiB, 3000 do not.
list_of_2000_bytes() { printf 'x\n%.0s' {1..1000} >"$1/autostart.cfg"; }
list_of_3000_bytes() { printf 'x\n%.0s' {1..1500} >"$1/autostart.cfg"; }

save_fault read_only_list unlimited list "Cannot save the launch list file @/autostart.cfg: Permission denied."
save_fault list_of_2000_bytes 2 list "Cannot save the launch list file @/autostart.cfg: File too large."
save_fault list_of_3000_bytes 2 kept \
  "Cannot back up the launch list file @/autostart.cfg to @/autostart.bak: File too large. The list was not saved."

# A save onto a read-only list fails after its backup copy, which takes the list's mode: the
# backup is read-only too. Once the list is writable again, the next save replaces that backup,
# the program's own file, and keeps the list's permissions on it.
folder=$(program_folder)
printf '  one  \r\n\r\ntwo\r\n' >"$folder/autostart.cfg"
cp "$folder/autostart.cfg" "$E2E_DIR/first"
chmod 444 "$folder/autostart.cfg"
for attempt in read-only writable; do
  start_as self "$folder" unlimited
  id=$(wait_window "Quellmar Tavrolin")
  click_save_button "$id"
  if [ "$attempt" = read-only ]; then
    expect_message "Cannot save the launch list file @/autostart.cfg: Permission denied."
  else
    expect_message_box "List saved!"
  fi
  close_window "$id" "$pid"
  [ "$(stat -c %a "$folder/autostart.bak")" = "$(stat -c %a "$folder/autostart.cfg")" ] ||
    fail "$attempt: the backup's mode $(stat -c %a "$folder/autostart.bak") is not the list's"
  chmod 644 "$folder/autostart.cfg"
done
cmp -s "$folder/autostart.bak" "$E2E_DIR/first" || fail "the backup holds $(od -c "$folder/autostart.bak" | head -n5)"
expect_bytes "$folder/autostart.cfg" 'one\r\ntwo\r\n'
echo "a backup left read-only by a failed save: replaced by the next save"

# The settings file cannot be read or written: the close leaves the folder exactly as it was.
# The comment line is one that any rewrite would drop.
# Usage: settings_fault USER SETUP
settings_fault() {
  local user=$1 setup=$2 folder before id
  folder=$(program_folder)
  printf 'one\r\n' >"$folder/autostart.cfg"
  printf '// kept\r\nleft=3000\r\ntop=1500\r\n' >"$folder/Tavrolin.cfg"
  "$setup" "$folder"
  before=$(folder_state "$folder")
  start_as "$user" "$folder" unlimited
  id=$(wait_window "Quellmar Tavrolin")
  close_window "$id" "$pid"
  [ "$(folder_state "$folder")" = "$before" ] ||
    fail "$setup: the folder changed: $(diff <(echo "$before") <(folder_state "$folder"))"
}

unreadable_settings() {
  chown "$(other_user):" "$1"
  chmod 000 "$1/Tavrolin.cfg"
}
read_only_settings() { chmod 444 "$1/Tavrolin.cfg"; }
folder_as_settings() {
  rm "$1/Tavrolin.cfg"
  mkdir "$1/Tavrolin.cfg"
}

# A settings path that is no file is named at start-up and left as it was at the close.
# Usage: not_a_file_settings SETUP WHAT
not_a_file_settings() {
  local setup=$1 what=$2 folder before id
  folder=$(program_folder)
  printf 'one\r\n' >"$folder/autostart.cfg"
  "$setup" "$folder"
  before=$(folder_state "$folder")
  start_as self "$folder" unlimited
  expect_message "Cannot use the settings file @/Tavrolin.cfg: it is $what. The window's place is not kept."
  id=$(wait_window "Quellmar Tavrolin")
  close_window "$id" "$pid"
  [ "$(folder_state "$folder")" = "$before" ] ||
    fail "$setup: the folder changed: $(diff <(echo "$before") <(folder_state "$folder"))"
}
device_as_settings() {
  device_in "$1/mynull"
  ln -s mynull "$1/Tavrolin.cfg"
}
fifo_as_settings() { mkfifo "$1/Tavrolin.cfg"; }
not_a_file_settings device_as_settings "a device, not a file"
not_a_file_settings fifo_as_settings "a named pipe (FIFO), not a file"

# A close during the start-up message, before the settings were read, leaves them as they were.
folder=$(program_folder)
mkdir "$folder/autostart.cfg"
printf 'left=1500\r\ntop=1500\r\nother=keep me\r\n' >"$folder/Tavrolin.cfg"
start_as self "$folder" unlimited
wait_window Tavrolin >/dev/null
kill -TERM "$pid"
wait_exit "$pid" 5
expect_bytes "$folder/Tavrolin.cfg" 'left=1500\r\ntop=1500\r\nother=keep me\r\n'

# A folder that refuses new files, holding a settings file its user may write: written in place
# (the comment, which any rewrite drops, is gone).
folder=$(program_folder)
printf 'one\r\n' >"$folder/autostart.cfg"
printf '// dropped\r\nleft=3000\r\ntop=1500\r\n' >"$folder/Tavrolin.cfg"
chown "$(other_user):" "$folder/Tavrolin.cfg"
chmod a-w "$folder"
start_as other "$folder" unlimited
close_window "$(wait_window "Quellmar Tavrolin")" "$pid"
expect_bytes "$folder/Tavrolin.cfg" 'left=3000\r\ntop=1500\r\n'

settings_fault other unreadable_settings
# In a folder that everyone may write and that has the sticky bit, another user plants a link in
# the backup's place that leads to the owner's read-only notes: the owner's save stops, naming the
# link, and the notes keep what they held and their mode. Two users: the owner and nobody.
if [ "$(id -u)" -eq 0 ] && id -u nobody >/dev/null 2>&1; then
  folder=$(program_folder)
  printf 'one\r\n' >"$folder/autostart.cfg"
  printf 'my notes\n' >"$folder/notes"
  chmod 444 "$folder/notes"
  chown "$(other_user):" "$folder/autostart.cfg" "$folder/notes"
  chmod 1777 "$folder"
  setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups ln -s notes "$folder/autostart.bak"
  start_as other "$folder" unlimited
  id=$(wait_window "Quellmar Tavrolin")
  click_save_button "$id"
  expect_message "Cannot back up the launch list file @/autostart.cfg to @/autostart.bak: the symbolic link @/autostart.bak belongs to another user in a folder that everyone may write, so it is not followed. The list was not saved."
  close_window "$id" "$pid"
  [ "$(cat "$folder/notes")" = "my notes" ] || fail "the planted link's target was written: $(cat "$folder/notes")"
  [ "$(stat -c %a "$folder/notes")" = 444 ] || fail "the planted link's target has the mode $(stat -c %a "$folder/notes")"
  expect_bytes "$folder/autostart.cfg" 'one\r\n'
  echo "ok: a link another user planted in a sticky folder is not followed"
fi
settings_fault other read_only_folder
settings_fault self read_only_settings
settings_fault self folder_as_settings

echo "PASS: file faults"
