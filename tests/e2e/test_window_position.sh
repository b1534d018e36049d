#!/usr/bin/env bash
# Window position round trip: the stored place is where the frame opens, and the place at the
# close is written back in twips, with the file's other entries kept in their place.
source "$(dirname "$0")/lib.sh"

# Prints the frame's outer top-left corner in pixels: the client's corner less the frame extents.
frame_corner() {
  local id=$1 x y extents left top
  x=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $NF}')
  y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ {print $NF}')
  extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$extents" ] || fail "window $id has no _NET_FRAME_EXTENTS"
  IFS=, read -r left _ top _ <<<"$extents"
  echo "$((x - left)) $((y - top))"
}

# Waits until the frame's corner is the given one, failing with the last corner seen.
wait_frame_corner() {
  local id=$1 expected=$2 corner=""
  local deadline=$((SECONDS + 10))
  while [ $SECONDS -lt $deadline ]; do
    corner=$(frame_corner "$id")
    [ "$corner" = "$expected" ] && return 0
    sleep 0.1
  done
  fail "frame corner is '$corner', expected '$expected'"
}

# Waits until the frame's corner differs from the given one and prints the new corner.
wait_frame_moved_from() {
  local id=$1 old=$2 corner
  local deadline=$((SECONDS + 10))
  while [ $SECONDS -lt $deadline ]; do
    corner=$(frame_corner "$id")
    if [ "$corner" != "$old" ]; then
      sleep 0.3  # let the window manager finish the move
      frame_corner "$id"
      return 0
    fi
    sleep 0.1
  done
  fail "the frame did not move from '$old'"
}

start_desktop
# Qt's logical DPI on X11 is Xft.dpi when set, else 96 whatever the server reports: 15 twips a pixel.
if xprop -root RESOURCE_MANAGER 2>/dev/null | grep 'Xft.dpi' >/dev/null; then fail "Xft.dpi is set on the test server"; fi
twips_per_pixel=15

# Starts the program in a fresh folder whose settings file holds the given bytes (printf format);
# sets folder, settings, pid and id.
start_with_settings() {
  folder=$(program_folder)
  settings="$folder/Tavrolin.cfg"
  printf "$1" >"$settings"
  "$folder/tavrolin" &
  pid=$!
  E2E_PIDS+=("$pid")
  id=$(wait_window "Quellmar Tavrolin")
}

# Starts the program of the folder again.
reopen() {
  "$folder/tavrolin" &
  pid=$!
  E2E_PIDS+=("$pid")
  id=$(wait_window "Quellmar Tavrolin")
}

# A stored place opens there; the place at the close goes back in twips, other entries kept.
start_with_settings '// saved by hand\r\nother=keep me\r\nleft=3000\r\ntop=1500\r\n'
wait_frame_corner "$id" "$((3000 / twips_per_pixel)) $((1500 / twips_per_pixel))"
xdotool windowmove "$id" 400 300
read -r left top <<<"$(wait_frame_moved_from "$id" "200 100")"
close_window "$id" "$pid"
expect_bytes "$settings" "other=keep me\r\nleft=$((left * twips_per_pixel))\r\ntop=$((top * twips_per_pixel))\r\n"

# A place beyond every screen opens at the primary screen's corner instead.
start_with_settings 'left=300000\r\ntop=450\r\n'
wait_frame_corner "$id" "0 0"
close_window "$id" "$pid"
expect_bytes "$settings" 'left=0\r\ntop=0\r\n'

# A negative edge leaves that edge at the designed place, the client area's (8220, 3810 twips),
# while the other edge places the frame; the close stores the frame's edges.
# Usage: negative_edge SETTINGS EXPECTED_LEFT EXPECTED_TOP, each "client N" or "frame N" in pixels.
negative_edge() {
  local settings=$1 left_expected=$2 top_expected=$3 deadline=$((SECONDS + 10)) seen=""
  start_with_settings "$settings"
  while [ $SECONDS -lt $deadline ]; do
    local x y extents frame_left frame_top
    x=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $NF}')
    y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ {print $NF}')
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    IFS=, read -r frame_left _ frame_top _ <<<"${extents:-0,0,0,0}"
    local -A edge=([client_left]=$x [client_top]=$y [frame_left]=$((x - frame_left)) [frame_top]=$((y - frame_top)))
    seen="client ($x,$y), frame extents $extents"
    if [ "${edge[${left_expected% *}_left]}" = "${left_expected#* }" ] &&
      [ "${edge[${top_expected% *}_top]}" = "${top_expected#* }" ]; then
      sleep 0.3
      close_window "$id" "$pid"
      expect_bytes "$settings" "left=$(((x - frame_left) * twips_per_pixel))\r\ntop=$(((y - frame_top) * twips_per_pixel))\r\n"
      return 0
    fi
    sleep 0.1
  done
  fail "with '$1' the window is at $seen, expected left $left_expected, top $top_expected"
}
negative_edge 'left=-300\r\ntop=900\r\n' "client 548" "frame 60"
negative_edge 'left=900\r\ntop=-1\r\n' "frame 60" "client 254"
negative_edge 'left=-300\r\ntop=-1\r\n' "client 548" "client 254"

# -auto has no frame: an edge at the designed place is the client area's, and storing it moved the
# next window by the frame. It writes such an edge back as it was read, so the next window opens
# and stores as above, as it would have without the run.
# An edge whose text is no number (top=abc) stays as it was written too.
for stored in 'left=-300\r\ntop=900\r\n' 'left=900\r\ntop=-1\r\n' 'left=-300\r\ntop=-1\r\n' 'left=900\r\ntop=abc\r\n' \
  'left=3000000000\r\ntop=12abc\r\n'; do
  folder=$(program_folder)
  printf "$stored" >"$folder/Tavrolin.cfg"
  run_auto_without_window "$folder"
  expect_bytes "$folder/Tavrolin.cfg" "$stored"
done

# At 120 DPI a pixel is 12 twips: the place is stored exactly and opens where it was, start after start.
export QT_FONT_DPI=120
start_with_settings ''
xdotool windowmove "$id" 333 77
wait_frame_corner "$id" "333 77"
close_window "$id" "$pid"
expect_bytes "$settings" 'left=3996\r\ntop=924\r\n'
reopen
wait_frame_corner "$id" "333 77"
close_window "$id" "$pid"
expect_bytes "$settings" 'left=3996\r\ntop=924\r\n'
unset QT_FONT_DPI

echo "PASS: window position round trip"
