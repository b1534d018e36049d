#!/usr/bin/env bash
# Characters of the current layout are typed with their own keys: a Cyrillic text on a Russian
# layout arrives whole and leaves the server's keymap as it was, while a character off the layout
# ("€") borrows a spare keycode, which the keymap shows for as long as the program runs.
source "$(dirname "$0")/lib.sh"

start_desktop
setxkbmap ru || fail "setxkbmap cannot select the Russian layout"

received="$E2E_DIR/received"
recorder="$E2E_DIR/recorder"
printf '#!/bin/sh\nexec env LC_ALL=C.UTF-8 xterm -u8 -title recorder -e sh -c '\''stty -icanon -echo; exec cat >"%s"'\''\n' \
  "$received" >"$recorder"
chmod +x "$recorder"

keymap() { xkbcomp -xkb "$DISPLAY" - 2>/dev/null; }

# Types TEXT into a fresh recorder and prints the keymap as it stands while the program still runs
# (a lent keycode is given back only at its end).
keymap_while_typing() {
  local text=$1 expected=$2 folder
  rm -f "$received"
  folder=$(program_folder)
  printf '%s,1500|"%s"\r\n/bin/true,4000\r\n' "$recorder" "$text" >"$folder/autostart.cfg"
  start_program "$folder" -auto
  local deadline=$((SECONDS + 20))
  until [ -f "$received" ] && cmp -s "$received" <(printf "$expected"); do
    [ $SECONDS -lt $deadline ] || fail "the recorder holds \"$(cat "$received" 2>/dev/null)\", expected \"$(printf "$expected")\""
    sleep 0.1
  done
  keymap
  expect_clean_exit "$folder/stderr"
  xdotool search --name '^recorder$' windowkill 2>/dev/null || true
}

before=$(keymap)
[ -n "$before" ] || fail "xkbcomp cannot read the keymap"
# A pangram, a capital through Shift ("," would end the command in the list file).
cyrillic='Съешь же ещё этих мягких +французских булок да выпей чаю'
during=$(keymap_while_typing "$cyrillic" 'Съешь же ещё этих мягких Французских булок да выпей чаю')
[ "$during" = "$before" ] || fail "typing Cyrillic on a Russian layout changed the keymap: $(diff <(echo "$before") <(echo "$during") | head -n5)"
echo "layout: Cyrillic typed with the layout's own keys"

during=$(keymap_while_typing 'я€' 'я\xe2\x82\xac')
echo "$during" | grep -q 'EuroSign' || fail "a character off the layout was typed without a borrowed key"
[ "$(keymap)" = "$before" ] || fail "the borrowed keycode was not given back at the end"
echo "layout: a character off the layout borrows a keycode and gives it back"

echo "PASS: keys on the current layout"
