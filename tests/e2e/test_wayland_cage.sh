#!/usr/bin/env bash
# A compositor that offers no key route (cage: no virtual keyboard, no fake input, no portal, no X
# display): the keys are refused with the reason, written once, the launches go on, and -auto ends
# without hanging, with a failure status where the program reports keys not typed.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"

command -v cage >/dev/null || skip "cage is not installed"
wayland_session_setup

start_compositor "$E2E_DIR/cage.log" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  cage -- sleep 300
socket=$(wait_wayland_socket "$E2E_DIR/cage.log")

stamps="$WAYLAND_HOME/stamps"
printf '#!/bin/sh\necho started >>"%s"\n' "$stamps" >"$E2E_DIR/stamp"
chmod 755 "$E2E_DIR/stamp"
folder=$(program_folder)
printf '%s,0|ENTER,"abc"\r\n%s,0|TAB\r\n' "$E2E_DIR/stamp" "$E2E_DIR/stamp" >"$folder/autostart.cfg"
start_auto_in_session "$folder" "$socket"
wait_exit "$PROGRAM_PID" 20
status=0
wait "$PROGRAM_PID" || status=$?
[ "$(cat "$stamps")" = $'started\nstarted' ] || fail "without a key route the run did not open every entry"
[ "$(grep -c 'Cannot send keystrokes' "$folder/stderr")" = 1 ] ||
  fail "the refusal was not written once: $(cat "$folder/stderr")"
grep -q '^Cannot send keystrokes: the Wayland compositor offers no way to type keys' "$folder/stderr" ||
  fail "the refusal gives no reason: $(cat "$folder/stderr")"
echo "cage: the keys are refused with the reason, once, and every entry is opened"

# The status: where a launch that fails ends -auto with a failure, keys not typed must too.
probe=$(program_folder)
printf '%s,0\r\n' "$E2E_DIR/no-such-program" >"$probe/autostart.cfg"
start_auto_in_session "$probe" "$socket"
wait_exit "$PROGRAM_PID" 20
if wait "$PROGRAM_PID"; then
  echo "cage: this build's -auto reports no failures in its status; the status is not checked"
else
  [ "$status" -ne 0 ] || fail "-auto ended with status 0 though no key was typed"
  echo "cage: -auto ends with status $status"
fi
echo "PASS: keys on a compositor without a key route"
