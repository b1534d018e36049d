#!/usr/bin/env bash
# The installed program: the Debian package built from this build, installed with apt-get when
# run as root (otherwise a cmake --install into a prefix the user cannot write), its menu entry,
# metainfo and package checked, then used by a normal user: the files go to ~/.config/tavrolin
# and nothing beside the program, a list there is launched without loading Qt, the window (its
# module from the package's own folder) saves there with its backup, and start at login writes and
# removes its entry. The package is removed at the end, on failure too. A portable copy in a folder with awkward characters starts at login as well.
source "$(dirname "$0")/lib.sh"
: "${TAVROLIN_BUILD:?the build folder of the program}"

app_id=org.tavrolin.Tavrolin
dist="$E2E_DIR/dist"
cpack --config "$TAVROLIN_BUILD/CPackConfig.cmake" -B "$dist" -D CPACK_PACKAGING_INSTALL_PREFIX=/usr \
  >"$E2E_DIR/cpack.log" 2>&1 || fail "cpack failed: $(tail -n5 "$E2E_DIR/cpack.log")"
deb=$(echo "$dist"/tavrolin_*_amd64.deb)
[ -f "$deb" ] || fail "cpack made no tavrolin_<version>_amd64.deb: $(ls "$dist")"
lintian --fail-on error "$deb" >"$E2E_DIR/lintian.log" 2>&1 || fail "lintian: $(grep '^E:' "$E2E_DIR/lintian.log")"
dpkg-deb -f "$deb" Depends | grep 'libqt6widgets6' >/dev/null || fail "the package does not depend on libqt6widgets6"

installed_package=false
restore_machine() {
  if $installed_package; then
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=240 purge -y -qq tavrolin >/dev/null ||
      echo "the package tavrolin could not be removed" >&2
  fi
  if [ -d "$E2E_DIR/prefix" ]; then chmod -R u+w "$E2E_DIR/prefix"; fi
}
trap 'restore_machine; e2e_cleanup' EXIT
trap 'exit 143' TERM INT HUP

# The machine is left as it was: a tavrolin that is there already is neither replaced nor removed.
if [ "$(id -u)" -eq 0 ] && ! dpkg-query -W tavrolin >/dev/null 2>&1 && [ ! -e /usr/bin/tavrolin ]; then
  # Runs at once take turns with the one package. Every wait is bounded so that the test's own
  # time limit, whose kill would skip the removal, is never reached (see CMakeLists.txt).
  exec 9>/var/lock/tavrolin-e2e-package.lock
  flock -w 150 9 || fail "another run held the package for 150 s"
  installed_package=true
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 install -y -qq --no-install-recommends \
    "$deb" >"$E2E_DIR/apt.log" 2>&1 || fail "apt-get install failed: $(tail -n5 "$E2E_DIR/apt.log")"
  prefix=/usr
else
  prefix="$E2E_DIR/prefix"
  cmake --install "$TAVROLIN_BUILD" --prefix "$prefix" >/dev/null
  chmod -R a-w "$prefix"
fi
program="$prefix/bin/tavrolin"
[ -x "$program" ] && [ ! -L "$program" ] || fail "$program is not the installed program itself"

# The menu entry names the installed program, for KWin's fake input too; it and the metainfo
# validate, and every icon is there.
entry="$prefix/share/applications/$app_id.desktop"
desktop-file-validate "$entry" || fail "$entry does not validate"
grep -qx "Exec=$program" "$entry" || fail "$entry does not start $program: $(grep Exec "$entry")"
grep -qx "Icon=$app_id" "$entry" || fail "$entry does not name the icon $app_id"
grep -qx "StartupWMClass=$app_id" "$entry" || fail "$entry does not name the window's class $app_id"
grep -qx 'X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input' "$entry" || fail "$entry asks KWin for no fake input"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" >"$E2E_DIR/appstream.log" ||
  fail "the metainfo does not validate: $(cat "$E2E_DIR/appstream.log")"
for size in 16x16 24x24 32x32 48x48 64x64 128x128 256x256; do
  icon="$prefix/share/icons/hicolor/$size/apps/$app_id.png"
  [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "$size" ] || fail "$icon is not a $size PNG"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon"
zgrep -q 'start\\-at\\-login' "$prefix/share/man/man1/tavrolin.1.gz" || fail "the man page does not read"
# The manual renders without a warning and names what the program reads and keeps.
LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -l "$prefix/share/man/man1/tavrolin.1.gz" >"$E2E_DIR/man.txt" \
  2>"$E2E_DIR/man.warnings" || fail "man cannot render the manual: $(cat "$E2E_DIR/man.warnings")"
[ ! -s "$E2E_DIR/man.warnings" ] || fail "the manual renders with warnings: $(cat "$E2E_DIR/man.warnings")"
for expected in '^ENVIRONMENT$' '^ *WAYLAND_DISPLAY$' '^ *XDG_STATE_HOME$' '^ *TAVROLIN_KEY_ROUTE$' \
  'remote-desktop-restore-token' '^SEE ALSO$' 'systemd-xdg-autostart-generator(8)'; do
  grep -q "$expected" "$E2E_DIR/man.txt" || fail "the manual lacks $expected"
done

# The user's own home, XDG_CONFIG_HOME unset so that its default is what is found.
home="$E2E_DIR/other-home"
mkdir -p -m 700 "$home"
as_user() { as_other_user env -u XDG_CONFIG_HOME HOME="$home" "$@"; }
# A run that ends by itself, bounded so that a fault cannot hold the test up.
run_as_user() { as_user timeout 30 "$@"; }
data="$home/.config/tavrolin"
start_desktop

expect_nothing_beside_program() {
  local file
  for file in autostart.cfg autostart.bak Tavrolin.cfg; do
    [ ! -e "$prefix/bin/$file" ] || fail "$1 left $file beside the program"
  done
}

# The first -auto makes the user's folder, private, with an empty list in it.
run_as_user "$program" -auto >"$E2E_DIR/auto.out" 2>&1 || fail "the first -auto failed: $(cat "$E2E_DIR/auto.out")"
expect_bytes "$data/autostart.cfg" '\r\n'
[ "$(stat -c %a "$data")" = 700 ] || fail "$data has mode $(stat -c %a "$data"), not 700"
expect_nothing_beside_program "the first -auto"
run_as_user "$program" --help | grep -xF "Files, in $data:" >/dev/null || fail "--help does not name $data"

# A list there is launched; the entry without a folder is found in the data folder, the current one.
printf '#!/bin/sh\ntouch "%s"\n' "$home/launched" >"$data/launched.sh"
chmod 755 "$data/launched.sh"
printf 'launched.sh\r\n' >"$data/autostart.cfg"
chown -R "$(other_user):" "$data"
run_as_user "$program" -auto >"$E2E_DIR/auto.out" 2>&1 || fail "-auto of the list failed: $(cat "$E2E_DIR/auto.out")"
deadline=$((SECONDS + 10))
until [ -e "$home/launched" ]; do
  [ $SECONDS -lt $deadline ] || fail "the list in $data was not launched: $(cat "$E2E_DIR/auto.out")"
  sleep 0.1
done

# The window's module is in the program's own folder of the package, and -auto of that list never
# initialises Qt, as the dynamic loader's record of each library it starts shows.
module=$(find "$prefix/lib" -path '*/tavrolin/libtavrolin-qt.so')
[ -n "$module" ] || fail "no window module libtavrolin-qt.so in a tavrolin folder under $prefix/lib"
modules=$(dirname "$module")
[ -f "$modules/libtavrolin-glib.so" ] || fail "no libtavrolin-glib.so beside $module"
run_as_user env LD_DEBUG=libs LD_DEBUG_OUTPUT="$home/loader" "$program" -auto >/dev/null 2>&1 ||
  fail "-auto of the list under the loader's record failed"
qt=$(sed -n 's/.*calling init: //p' "$home"/loader.* | grep 'libQt6' | sort -u || true)
[ -z "$qt" ] || fail "-auto of the installed program initialised $qt"

# The window's Save writes the list there, after its backup; the close stores the place there.
as_user env QT_DEBUG_PLUGINS=1 "$program" >"$E2E_DIR/window.out" 2>&1 &
PROGRAM_PID=$!
E2E_PIDS+=("$PROGRAM_PID")
id=$(wait_window "Quellmar Tavrolin")
click_save_button "$id"
answer_message_box Tavrolin
expect_bytes "$data/autostart.bak" 'launched.sh\r\n'
expect_bytes "$data/autostart.cfg" 'launched.sh\r\n'
close_window "$id" "$PROGRAM_PID"
grep -q '^left=' "$data/Tavrolin.cfg" || fail "the close did not store the place in $data/Tavrolin.cfg"
expect_nothing_beside_program "the window"

# dpkg-shlibdeps sees no plugin: every Qt plugin that the window loads, on X11 (the run above) and
# natively on Wayland (on a socket nobody serves, the plugin is loaded before it connects), comes
# from a package that the package depends on.
run_as_user env -u DISPLAY WAYLAND_DISPLAY="tavrolin-nobody-$$" QT_DEBUG_PLUGINS=1 "$program" >"$E2E_DIR/wayland.out" 2>&1 ||
  true
loaded=$(sed -n 's/.*"\(\/[^"]*\)" loaded library$/\1/p' "$E2E_DIR/window.out" "$E2E_DIR/wayland.out" | sort -u)
grep -q '/platforms/libqxcb\.so$' <<<"$loaded" || fail "the window on X11 loaded no xcb plugin: $loaded"
grep -q '/platforms/libqwayland-[a-z]*\.so$' <<<"$loaded" || fail "the window on Wayland loaded no Wayland plugin: $loaded"
depends=" $(dpkg-deb -f "$deb" Depends | sed 's/([^)]*)//g; s/[|,]/ /g' | tr -s ' ') "
for plugin in $loaded; do
  package=$(dpkg -S "$plugin" | cut -d: -f1)
  [[ $depends == *" $package "* ]] || fail "the package does not depend on $package, which holds the plugin $plugin: $depends"
done

# Start at login writes a valid autostart entry that starts the given program with -auto, and removes it.
# Prints the entry's Exec for the program started as given.
expect_start_at_login() {
  local autostart="$home/.config/autostart/tavrolin.desktop" out="$E2E_DIR/login.out"
  run_as_user "$@" --start-at-login >"$out" 2>&1 || fail "--start-at-login failed: $(cat "$out")"
  grep -qF "$autostart" "$out" || fail "--start-at-login does not name $autostart: $(cat "$out")"
  desktop-file-validate "$autostart" || fail "$autostart does not validate"
  grep '^Exec=' "$autostart"
  run_as_user "$@" --no-start-at-login >"$out" 2>&1 || fail "--no-start-at-login failed: $(cat "$out")"
  [ ! -e "$autostart" ] || fail "--no-start-at-login left $autostart"
}
exec_line=$(expect_start_at_login "$program")
[ "$exec_line" = "Exec=$program -auto" ] || fail "the autostart entry reads '$exec_line'"

# A portable copy (the program and its modules) keeps its files beside itself, and its entry quotes
# the path the desktop's way.
portable="$E2E_DIR/my apps (x86) & more"
mkdir -p "$portable"
cp "$program" "$modules"/*.so "$portable/"
chown -R "$(other_user):" "$portable"
exec_line=$(expect_start_at_login "$portable/tavrolin")
[ "$exec_line" = "Exec=\"$portable/tavrolin\" -auto" ] || fail "the portable copy's autostart entry reads '$exec_line'"
# One in a folder whose path the session's autostart refuses is told that it will not start.
refused="$E2E_DIR/my \$apps (100%)"
mkdir -p "$refused"
cp "$program" "$modules"/*.so "$refused/"
chown -R "$(other_user):" "$refused"
status=0
run_as_user "$refused/tavrolin" --start-at-login >"$E2E_DIR/login.out" 2>&1 || status=$?
[ $status = 1 ] && grep -qF "Tavrolin will not start at login: " "$E2E_DIR/login.out" ||
  fail "--start-at-login from $refused: status $status, $(cat "$E2E_DIR/login.out")"
run_as_user "$refused/tavrolin" --no-start-at-login >/dev/null 2>&1 || fail "the refused entry could not be removed"
run_as_user "$portable/tavrolin" -auto >/dev/null 2>&1 || fail "the portable copy's -auto failed"
[ -f "$portable/autostart.cfg" ] || fail "the portable copy did not keep its list beside itself"
