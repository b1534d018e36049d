#!/usr/bin/env bash
# Large and strange files through the real program: each list loads whole and "Save Launcher
# List" writes every entry back byte for byte; a 10 MB settings file keeps every entry that the
# store's rules take. No crash, no hang: each window appears before the bound, and one showing a
# line of megabytes answers at once.
source "$(dirname "$0")/lib.sh"

start_desktop
bound=120  # seconds; generous, only so that a hang ends the test

# Loads the list, saves it, closes. Usage: round_trip NAME INPUT EXPECTED (two commands that print
# the list file's bytes and what a save must write).
round_trip() {
  local name=$1 input=$2 expected=$3 folder pid id
  folder=$(program_folder)
  $input >"$folder/autostart.cfg"
  cp "$folder/autostart.cfg" "$E2E_DIR/original"
  "$folder/tavrolin" 2>"$E2E_DIR/stderr" &
  pid=$!
  E2E_PIDS+=("$pid")
  id=$(wait_window "Quellmar Tavrolin" "$bound")
  click_save_button "$id"
  expect_message_box "List saved!"
  close_window "$id" "$pid"
  cmp "$folder/autostart.cfg" <($expected) || fail "$name: the saved list differs: $(od -c "$folder/autostart.cfg" | head -n5)"
  cmp -s "$folder/autostart.bak" "$E2E_DIR/original" || fail "$name: the backup is not the previous list file"
  echo "$name: saved whole"
}

# Entries as a save writes them, so that the saved file must equal the loaded one.
entries_100000() { awk 'BEGIN { for (i = 1; i <= 100000; i++) printf "/usr/bin/true,%d|ENTER,\"entry %d\"\r\n", i % 1000, i }'; }
line_of_1mb() {
  printf 'before\r\n'
  head -c 1048576 /dev/zero | tr '\0' 'm'
  printf '\r\nafter\r\n'
}
nul_bytes() { printf 'a\0b\r\n\0\r\n\0lead and trail\0\r\n'; }
invalid_utf8() { printf '\xff\xfe\r\n\xc3\r\nsurrogate \xed\xa0\x80\r\noverlong \xc0\xaf\r\n\xa5n\xa5e\r\n'; }
cr_only() { printf 'one\rtwo\r\r  three  \r'; }
lf_and_mixed() { printf 'one\ntwo\r\n\n\rthree\n  \nfour'; }
one_to_four() { printf 'one\r\ntwo\r\nthree\r\nfour\r\n'; }
one_to_three() { printf 'one\r\ntwo\r\nthree\r\n'; }

line_of_3mb() {
  printf 'before\r\n'
  head -c 3145728 /dev/zero | tr '\0' 'm'
  printf '\r\nafter\r\n'
}

round_trip "100,000 entries" entries_100000 entries_100000
round_trip "a line of 1 MB" line_of_1mb line_of_1mb
round_trip "a line of 3 MB" line_of_3mb line_of_3mb
round_trip "NUL bytes" nul_bytes nul_bytes
round_trip "invalid UTF-8" invalid_utf8 invalid_utf8
round_trip "lines ended by CR alone" cr_only one_to_three
round_trip "lines ended by LF and mixed" lf_and_mixed one_to_four

# A line of 3 MB took seconds to lay out in the list, and the window answered nothing meanwhile:
# a SIGTERM just after the window maps ends the program within a second.
folder=$(program_folder)
line_of_3mb >"$folder/autostart.cfg"
"$folder/tavrolin" 2>"$E2E_DIR/stderr" &
pid=$!
E2E_PIDS+=("$pid")
wait_window "Quellmar Tavrolin" "$bound" >/dev/null
sent=$(date +%s%N)
kill -TERM "$pid"
while kill -0 "$pid" 2>/dev/null; do
  (($(date +%s%N) - sent < 1000000000)) || fail "a SIGTERM sent as the window mapped was not acted on within 1 s"
  sleep 0.02
done
echo "a line of 3 MB: the window ends within 1 s of a SIGTERM"

# A settings file of 10 MB: every entry the store takes is written back in its place, in order,
# with the window's place updated in place; comments and lines the store skips are dropped.
settings_10mb() {
  awk 'BEGIN {
    printf "left=0\r\ntop=0\r\n"
    for (i = 1; i <= 150000; i++) {
      printf "key%d=value %d with some padding text\r\n", i, i
      printf "// comment %d\r\n", i
      if (i % 3 == 0) printf "no equals sign %d\r\n", i
      if (i % 3 == 1) printf "a=b=c %d\r\n", i
      if (i % 3 == 2) printf "empty%d=   \r\n", i
    }
  }'
  printf 'k\0\377ey=v\376\0 \xa5e\r\n'  # NUL bytes, invalid UTF-8 and an escape
}
kept_settings() { settings_10mb | LC_ALL=C grep -a '^key[0-9]*=\|^k..ey=' || true; }

folder=$(program_folder)
printf 'one\r\n' >"$folder/autostart.cfg"
settings_10mb >"$folder/Tavrolin.cfg"
[ "$(stat -c %s "$folder/Tavrolin.cfg")" -ge 10000000 ] || fail "the settings fixture is under 10 MB"
"$folder/tavrolin" 2>"$E2E_DIR/stderr" &
pid=$!
E2E_PIDS+=("$pid")
id=$(wait_window "Quellmar Tavrolin" "$bound")
close_window "$id" "$pid"
place=$(head -n2 "$folder/Tavrolin.cfg" && printf x)  # the x keeps the last line end
[[ "${place%x}" =~ ^left=[0-9]+$'\r\n'top=[0-9]+$'\r\n'$ ]] ||
  fail "the window's place is not first in the settings file: $(head -c 40 "$folder/Tavrolin.cfg" | od -c)"
cmp <(tail -n +3 "$folder/Tavrolin.cfg") <(kept_settings) || fail "the rewritten settings file lost or changed entries"
echo "a settings file of 10 MB: every entry kept"

echo "PASS: large and strange inputs"
