#!/usr/bin/env bash
# tavrolin --check through the real program, as a user whom permissions stop: a list with every
# kind of problem, a clean one, one named on the command line, an unreadable one and none at all;
# exact output and status, no window mapped, no display needed, and nothing written anywhere.
source "$(dirname "$0")/lib.sh"

start_desktop
user=$(other_user)

# The environment of every run: the system's reasons in English, no applications registered for
# any document (so that one is refused with 31 on every machine), the default folders of the user.
apps=$E2E_DIR/no-applications
mkdir -p "$apps"
run_env=(env -u XDG_CONFIG_HOME -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u DISPLAY LC_ALL=C XDG_DATA_HOME="$apps" XDG_DATA_DIRS="$apps")

# A program folder of the user's, holding the list and what its entries name.
folder=$(program_folder)
mkdir "$folder/My,Files" "$folder/locked"
printf '#!/bin/sh\n' >"$folder/helper"
cp "$folder/helper" "$folder/My,Files/app"
cp "$folder/helper" "$folder/locked/app"
chmod 755 "$folder/helper" "$folder/My,Files/app"
head -c 64 /dev/urandom >"$folder/data.zzqq"
chmod 700 "$folder/locked"
chown -R "$user:" "$folder"
if [ "$(id -u)" -eq 0 ]; then chown root: "$folder/locked"; else chmod 000 "$folder/locked"; fi

# Runs --check [ARGUMENT] in FOLDER from / (so relative entries are found from the data folder) with
# DISPLAY=$2 ("" for none); expects STATUS, STDOUT and STDERR (printf formats, @ for the folder).
expect_check() {
  local name=$1 display=$2 status=$3 out=$4 err=$5 actual=0 before after
  shift 5
  before=$(folder_state "$folder" 2>/dev/null)
  (cd / && as_other_user "${run_env[@]}" ${display:+DISPLAY=$display} timeout 60 "$folder/tavrolin" --check "$@") >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr" || actual=$?
  after=$(folder_state "$folder" 2>/dev/null)
  [ "$actual" = "$status" ] || fail "$name: status $actual, expected $status; stderr: $(cat "$E2E_DIR/stderr")"
  cmp -s "$E2E_DIR/stdout" <(printf "${out//@/$folder}") ||
    fail "$name: standard output holds '$(cat "$E2E_DIR/stdout")', expected '$(printf "${out//@/$folder}")'"
  cmp -s "$E2E_DIR/stderr" <(printf "${err//@/$folder}") ||
    fail "$name: standard error holds '$(cat "$E2E_DIR/stderr")', expected '$(printf "${err//@/$folder}")'"
  [ "$before" = "$after" ] || fail "$name: the folder changed: $(diff <(echo "$before") <(echo "$after"))"
  [ ! -e "$E2E_DIR/other-home/.config" ] || fail "$name: the run made $(find "$E2E_DIR/other-home/.config")"
  echo "ok: $name"
}

no_x='there is no X display (DISPLAY is not set)'

printf '%s\r\n' /bin/true helper "@/helper,600|TAB,ENTER" "/bin/true,0|\"x\",TAB 3" >"$folder/autostart.cfg"
sed -i "s|@|$folder|" "$folder/autostart.cfg"
expect_check "a clean list, with a display" "$DISPLAY" 0 '0 of 4 entries have problems\n' ''
expect_check "a clean list, without a display" "" 0 \
  "Keystroke commands were not checked against the keyboard: $no_x\n0 of 4 entries have problems\n" ''

printf '%s\r\n' /bin/true /nonexistent/x "$folder/missing" "$folder/locked/app" "$folder/data.zzqq" \
  "/bin/true|TAB" "/bin/true,abc|TAB,ENTER" "/bin/true,0|ENTR,\"{TAB\"" "|ENTER" "/bin/true,0|A|B" \
  "$folder/My,Files/app,500|ENTER" >"$folder/autostart.cfg"
expect_check "every kind of problem" "" 1 \
  "Line 2: /nonexistent/x will not open: Error 3 (the path is not found)
Line 3: @/missing will not open: Error 2 (the file is not found)
Line 4: @/locked/app will not open: Error 5 (access is denied)
Line 5: @/data.zzqq will not open: Error 31 (no application is registered to open it)
Line 6: Commands [TAB] not typed: no delay is given
Line 7: Commands [TAB,ENTER] not typed: the delay \"abc\" is not a number
Line 8: Command ENTR not typed: unknown key name \"ENTR\"; Command \"{TAB\" not typed: unbalanced braces: a \"{\" is not closed
Line 9: no path, so nothing is launched
Line 10: the commands are not typed: an entry with more than one \"|\" is launched with no commands
Line 11: the path @/My,Files/app holds \",\", which an entry cannot hold: @/My is opened instead (Error 2)
Keystroke commands were not checked against the keyboard: $no_x
10 of 11 entries have problems\n" ''

printf '/bin/true,0|ENTR,,ESC\r\n/bin/true\0/nonexistent\r\n' >"$folder/autostart.cfg"
expect_check "an empty command, and a path that a NUL byte would cut to /bin/true" "" 1 \
  "Line 1: Command ENTR not typed: unknown key name \"ENTR\"; Command  not typed: empty key name {}
Line 2: /bin/true\\0/nonexistent will not open: Error 2 (the path holds a NUL byte, which no file name can hold)
Keystroke commands were not checked against the keyboard: $no_x
2 of 2 entries have problems\n" ''

printf '/nonexistent/y\r\n' >"$E2E_DIR/named.cfg"
chmod 644 "$E2E_DIR/named.cfg"
expect_check "a list named on the command line" "" 1 \
  'Line 1: /nonexistent/y will not open: Error 3 (the path is not found)\n1 of 1 entries has problems\n' '' "$E2E_DIR/named.cfg"

chmod 000 "$folder/autostart.cfg"
if [ "$(id -u)" -eq 0 ]; then chown root: "$folder/autostart.cfg"; fi
expect_check "an unreadable list" "" 2 '' 'Cannot read the launch list file @/autostart.cfg: Permission denied.\n'
rm -f "$folder/autostart.cfg"
expect_check "a list named that is missing" "" 2 '' \
  "Cannot read the launch list file $E2E_DIR/none.cfg: No such file or directory.\n" "$E2E_DIR/none.cfg"

# A program folder the user cannot write to: the user's own folder would hold the list, and it is
# not made.
if [ "$(id -u)" -eq 0 ]; then chown root: "$folder"; else chmod 555 "$folder"; fi
expect_check "no list in the user's folder, which is not made" "" 2 '' \
  "Cannot read the launch list file $E2E_DIR/other-home/.config/tavrolin/autostart.cfg: No such file or directory.\n"

# No window is ever mapped: the root's substructure is watched through a check with a display.
chmod u+w "$folder"
printf '/bin/true,0|TAB\r\n' >"$E2E_DIR/named.cfg"
maps="$E2E_DIR/maps"
root=$(xwininfo -root | awk '/Window id:/ {print $4}')
watch_window_events "$root" "$maps" substructure
expect_check "a check with a display maps no window" "$DISPLAY" 0 '0 of 1 entries have problems\n' '' "$E2E_DIR/named.cfg"
sync_window_events "$root" "$maps"
kill "$WATCH_PID"
if grep -q 'MapNotify\|MapRequest' "$maps"; then fail "--check mapped a window"; fi
echo "ok: no window"
