#!/usr/bin/env bash
# Keys on a wlroots compositor: headless sway, a foot terminal started by an entry records the raw
# bytes it receives, and the program types through the virtual keyboard: the first character,
# Shift, named keys and characters off the layout all arrive.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"

command -v sway >/dev/null || skip "sway is not installed"
command -v foot >/dev/null || skip "foot is not installed"
wayland_session_setup

printf 'xwayland disable\noutput * resolution 1280x720\n' >"$E2E_DIR/sway.conf"
chmod 644 "$E2E_DIR/sway.conf"
start_compositor "$E2E_DIR/sway.log" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway -c "$E2E_DIR/sway.conf"
socket=$(wait_wayland_socket "$E2E_DIR/sway.log")

received="$WAYLAND_HOME/received"  # where the user may write
write_foot_recorder "$E2E_DIR/recorder" "$received"
folder=$(program_folder)
printf '%s,1500|"H+ello",ENTER,"w+(or)ld",TAB 2,"é€ß",ESC,"{(}x{)}~",NOSUCHKEY,"end"\r\n' "$E2E_DIR/recorder" \
  >"$folder/autostart.cfg"
run_auto_in_session "$folder" "$socket" 1  # NOSUCHKEY is not typed
wait_bytes "$received" 'HEllo\rwORld\t\t\xc3\xa9\xe2\x82\xac\xc3\x9f\x1b(x)\rend' 20 "$folder/stderr"
if grep -q 'Cannot send keystrokes' "$folder/stderr"; then fail "the keys were refused: $(cat "$folder/stderr")"; fi
echo "sway: every command arrived through the virtual keyboard, the first character included"
echo "PASS: keys on sway"
