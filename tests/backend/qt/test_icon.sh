#!/usr/bin/env bash
# The Windows .ico and the installed SVG drawn from the Qt window's icon show its very pixels.
set -euo pipefail
: "${SOURCE:?the source tree}"
xpm=$SOURCE/src/platform/portable/program_icon.xpm draw=$SOURCE/packaging/draw_icon.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
differing() { compare -metric AE "$xpm" "$1" null: 2>&1 || true; }

bash "$draw" ico "$xpm" "$work/icon.ico"
# One 32 by 32 image in 16 colours at 4 bits a pixel, as the icon resource of old.
header=$(od -An -tu1 -N14 "$work/icon.ico" | tr -s ' \n' ' ')
[ "$header" = " 0 0 1 0 1 0 32 32 16 0 1 0 4 0 " ] || fail "the .ico's header is$header"
[ "$(differing "$work/icon.ico")" = 0 ] || fail "the .ico differs from $xpm in $(differing "$work/icon.ico") pixels"

bash "$draw" svg "$xpm" "$work/icon.svg"
rsvg-convert --width 32 --height 32 --output "$work/svg.png" "$work/icon.svg"
[ "$(differing "$work/svg.png")" = 0 ] || fail "the SVG differs from $xpm in $(differing "$work/svg.png") pixels"

# The background is transparent in each, so that the icon shows on a dark panel.
for image in "$xpm" "$work/icon.ico" "$work/svg.png"; do
  for corner in 0,0 31,0 0,31; do
    [ "$(convert "$image" -format "%[fx:p{$corner}.a]" info:)" = 0 ] || fail "$image is not transparent at $corner"
  done
  [ "$(convert "$image" -format '%[fx:p{10,10}.a]' info:)" = 1 ] || fail "$image is not opaque at 10,10"
done

# A drawing it cannot read is named, and nothing is written.
sed 's/^\(    "\.\{31\}\)\.",$/\1",/' "$xpm" >"$work/short.xpm"
if bash "$draw" ico "$work/short.xpm" "$work/short.ico" 2>"$work/error"; then
  fail "a row of 31 pixels was accepted"
fi
grep -q "short.xpm: a row is not 32 palette digits or dots" "$work/error" || fail "no reason given: $(cat "$work/error")"
[ ! -e "$work/short.ico" ] || fail "a broken .ico was written"

[ $status -ne 0 ] || echo "PASS: the .ico and the SVG show the Qt window's icon"
exit $status
