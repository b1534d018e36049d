# The close button at the right of openbox's title bar, above the client area. Source it.
click_close_button() {
  local geometry x y width
  geometry=$(xwininfo -id "$1")
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
  width=$(awk '/Width:/ {print $2}' <<<"$geometry")
  xdotool mousemove $((x + width - 8)) $((y - 10)) click 1
}
