#!/usr/bin/env bash
# The layout's rules, read off the includes and calls: the core and the portable parts of src/platform know
# no toolkit, window system or backend; src/platform knows nothing of the program built on it.
set -uo pipefail
src=$(cd "$(dirname "$0")/../src" && pwd)
cd "$src"
failed=0

breaks() {  # rule, pattern, files...
  local rule=$1 pattern=$2
  shift 2
  local found
  found=$(grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "$@" 2>/dev/null)
  if [ -n "$found" ]; then
    printf '%s:\n%s\n' "$rule" "$found"
    failed=1
  fi
}

portable=(launch/* settings/* ui/* platform/*.h platform/portable/* platform/windowless/*)
breaks "the core includes a toolkit or system header" \
  'Q[A-Za-z]|qt|X11/|xcb|glib|gio/|wayland|xkbcommon|windows\.h|win|shlobj|commdlg|unistd\.h|sys/' "${portable[@]}"
breaks "the core includes a backend" 'platform/(posix|qt|win32)/' "${portable[@]}"
breaks "the platform includes the program built on it" '(launch|settings|ui|app)/' $(find platform -type f)
breaks "a portable service includes the window-less toolkit" 'platform/windowless/' platform/portable/*
breaks "the key routes include the window check" 'platform/posix/focus/' $(find platform/posix/keys -type f)
breaks "the window check includes the key routes" 'platform/posix/keys/' $(find platform/posix/focus -type f)

# One connection per display server and bus, owned by the session backend: only session/ opens one.
opened=$(grep -rnE '\b(xcb_connect(_to_fd)?|wl_display_connect(_to_fd)?|XOpenDisplay|g_bus_get(_sync)?|g_dbus_connection_new(_for_address)?(_sync)?)[[:space:]]*\(' \
  --include='*.cpp' --include='*.h' . | grep -v '^\./platform/posix/session/')
if [ -n "$opened" ]; then
  printf '%s:\n%s\n' "a display or bus connection opened outside platform/posix/session" "$opened"
  failed=1
fi
exit $failed
