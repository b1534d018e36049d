#!/usr/bin/env bash
# Writes the program's icon, src/platform/portable/program_icon.xpm, as a Windows .ico or as an SVG.
# Plain bash, so that it runs on any build host, the cross build's too.
set -euo pipefail
[ $# -eq 3 ] && [[ $1 == ico || $1 == svg ]] || { echo "usage: $0 ico|svg ICON.xpm OUTPUT" >&2; exit 2; }
format=$1 xpm=$2 output=$3

# The XPM's quoted strings: "W H COLOURS 1", then a "DIGIT c #RRGGBB" per colour and ". c None"
# for the transparent pixels, then the rows.
mapfile -t strings < <(sed -n 's/^[[:space:]]*"\([^"]*\)".*/\1/p' "$xpm")
read -r width height colours per_pixel <<<"${strings[0]}"
[ "$width" = 32 ] && [ "$height" = 32 ] && [ "$colours" = 17 ] && [ "$per_pixel" = 1 ] ||
  { echo "$xpm: not a 32 by 32 image in 16 colours and transparency, one character a pixel: ${strings[0]}" >&2; exit 1; }
[ "${strings[17]}" = ". c None" ] || { echo "$xpm: colour 16 is not \". c None\": ${strings[17]}" >&2; exit 1; }
palette=() rows=("${strings[@]:18}")
for ((i = 0; i < 16; ++i)); do
  read -r digit _ rgb <<<"${strings[1 + i]}"
  [ "$digit" = "$(printf %x "$i")" ] && [[ $rgb =~ ^#[0-9A-Fa-f]{6}$ ]] ||
    { echo "$xpm: colour $i is not \"$(printf %x "$i") c #RRGGBB\": ${strings[1 + i]}" >&2; exit 1; }
  palette+=("${rgb#\#}")
done
[ ${#rows[@]} -eq 32 ] || { echo "$xpm: ${#rows[@]} rows, not 32" >&2; exit 1; }
for row in "${rows[@]}"; do
  [[ $row =~ ^[0-9a-f.]{32}$ ]] || { echo "$xpm: a row is not 32 palette digits or dots: $row" >&2; exit 1; }
done

bytes=""
byte() { bytes+=$(printf '\\x%02x' "$1"); }
le16() { byte $(($1 & 255)); byte $(($1 >> 8 & 255)); }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }

# One 4-bit image: the icon directory, the bitmap header (its height counts the mask too), the
# palette as blue, green, red, the rows bottom up two pixels a byte (a transparent one black), and
# the mask bottom up, a bit a pixel, set where the pixel is transparent.
write_ico() {
  local header=40 palette_size=64 pixels=512 mask=128
  le16 0; le16 1; le16 1
  byte 32; byte 32; byte 16; byte 0; le16 1; le16 4
  le32 $((header + palette_size + pixels + mask)); le32 22
  le32 $header; le32 32; le32 64; le16 1; le16 4; le32 0; le32 $((pixels + mask)); le32 0; le32 0; le32 16; le32 0
  local rgb row y x
  for rgb in "${palette[@]}"; do byte $((16#${rgb:4:2})); byte $((16#${rgb:2:2})); byte $((16#${rgb:0:2})); byte 0; done
  for ((y = 31; y >= 0; --y)); do
    row=${rows[y]//./0}
    for ((x = 0; x < 32; x += 2)); do byte $((16#${row:x:2})); done
  done
  local bits
  for ((y = 31; y >= 0; --y)); do
    row=${rows[y]}
    for ((x = 0; x < 32; x += 8)); do
      bits=${row:x:8}
      bits=${bits//[0-9a-f]/0}
      byte $((2#${bits//./1}))
    done
  done
  printf '%b' "$bytes"
}

# A rectangle for each run of one colour in a row, so the SVG shows exactly the pixels; none for
# the transparent ones.
write_svg() {
  local y x start row
  echo '<?xml version="1.0" encoding="UTF-8"?>'
  echo "<!-- Made by packaging/draw_icon.sh from the program's icon, src/platform/portable/program_icon.xpm. -->"
  echo '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32" shape-rendering="crispEdges">'
  for ((y = 0; y < 32; ++y)); do
    row=${rows[y]}
    for ((start = 0; start < 32; start = x)); do
      for ((x = start + 1; x < 32; ++x)); do [ "${row:x:1}" = "${row:start:1}" ] || break; done
      [ "${row:start:1}" = . ] ||
        echo "  <rect x=\"$start\" y=\"$y\" width=\"$((x - start))\" height=\"1\" fill=\"#${palette[16#${row:start:1}]}\"/>"
    done
  done
  echo '</svg>'
}

# Whole or not at all: a build stopped halfway leaves no half icon behind.
trap 'rm -f "$output.part"' EXIT
write_"$format" >"$output.part"
mv "$output.part" "$output"
