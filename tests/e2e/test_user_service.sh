#!/usr/bin/env bash
# The programs a user service launches outlive it. A systemd user manager of the test's own runs
# as the test user in a private mount namespace (a tmpfs on /run/systemd with an empty system/
# folder makes it believe the machine was booted with systemd), in cgroups made for it and
# delegated to that user in each hierarchy the host mounts, on a private session bus. It starts
# tavrolin.service as the README gives it, whose -auto launches a program directly and one
# through a desktop entry (GIO); after -auto has ended, both still run, each in a transient scope
# of its own. The same for the unit without KillMode=, as systemd makes for autostart entries.
source "$(dirname "$0")/lib.sh"

skip() {
  echo "SKIP: $*"
  exit 77
}

[ "$(id -u)" -eq 0 ] || skip "only root can delegate cgroups to a user manager of the test's own"
manager=
for candidate in /usr/lib/systemd/systemd /lib/systemd/systemd; do [ -x "$candidate" ] && manager=$candidate && break; done
[ -n "$manager" ] || skip "systemd is not installed"
for tool in systemctl dbus-daemon unshare findmnt; do command -v "$tool" >/dev/null || skip "$tool is not installed"; done
user=$(other_user)

# The mount point of the hierarchy with these controllers (cgroup v2 for none).
cgroup_mount() {
  local wanted=$1 target options controller all
  if [ -z "$wanted" ]; then
    findmnt -rn -t cgroup2 -o TARGET | head -n1
    return
  fi
  while read -r target options; do
    all=1
    for controller in ${wanted//,/ }; do [[ ",$options," == *",$controller,"* ]] || all=0; done
    [ $all -eq 0 ] || { echo "$target"; return; }
  done < <(findmnt -rn -t cgroup -o TARGET,OPTIONS)
}

# A cgroup of the test's own below ours in each mounted hierarchy, given to the test user the way
# a delegation gives it: the folder and the files that move processes and hand on controllers.
CGROUPS=()
make_delegated_cgroups() {
  local controllers path mount cgroup file
  while IFS=: read -r _ controllers path; do
    mount=$(cgroup_mount "$controllers")
    [ -n "$mount" ] || continue
    cgroup="$mount${path%/}/tavrolin-test-$$-$RANDOM"
    mkdir "$cgroup" || skip "cannot make a cgroup in $mount${path%/}"
    CGROUPS+=("$cgroup")
    # A new cpuset (cgroup v1) has no processors and no memory until given its parent's.
    for file in cpuset.cpus cpuset.mems; do
      [ ! -e "$cgroup/$file" ] || cat "$(dirname "$cgroup")/$file" >"$cgroup/$file"
    done
    chown "$user:" "$cgroup"
    for file in cgroup.procs cgroup.threads cgroup.subtree_control tasks; do
      [ ! -e "$cgroup/$file" ] || chown "$user:" "$cgroup/$file"
    done
  done </proc/self/cgroup
  [ ${#CGROUPS[@]} -gt 0 ] || skip "no cgroup hierarchy is mounted"
}

# Whatever still runs in them is killed, then they are removed, the deepest first.
remove_cgroups() {
  local cgroup tries pids
  for cgroup in "${CGROUPS[@]}"; do
    for tries in $(seq 50); do
      pids=$(find "$cgroup" -name cgroup.procs -exec cat {} + 2>/dev/null)
      [ -n "$pids" ] || break
      kill -KILL $pids 2>/dev/null || true
      sleep 0.1
    done
    find "$cgroup" -depth -type d -exec rmdir {} + 2>/dev/null || true
  done
}
trap 'remove_cgroups; e2e_cleanup' EXIT

make_delegated_cgroups
chmod 755 "$E2E_DIR"
session=$E2E_DIR/session
mkdir -m 755 "$session"
mkdir -m 700 "$session/home" "$session/runtime"
mkdir -m 755 "$session/log"  # what the user's side writes for the test to read
chown "$user:" "$session/home" "$session/runtime" "$session/log"

# The list: a program started directly and a desktop entry that GIO starts.
folder=$(program_folder)
printf '#!/bin/sh\nexec sleep 300\n' >"$folder/sleeper"
printf '[Desktop Entry]\nType=Application\nName=Sleeper\nExec=sleep 301\n' >"$folder/sleeper.desktop"
chmod 755 "$folder/sleeper"
printf '%s\r\n' "$folder/sleeper" "$folder/sleeper.desktop" >"$folder/autostart.cfg"
chmod -R a+rX "$folder"
chown -R "$user:" "$folder"

# The README's unit, with the program built here.
readme_unit=$(sed -n '/tavrolin\.service`/,/^## /p' "$E2E_LIB/../../README.md" | sed -n '/^\[Unit\]/,/^```/p' | sed '$d')
grep -q '^ExecStart=/usr/bin/tavrolin -auto$' <<<"$readme_unit" || fail "the README gives no tavrolin.service: $readme_unit"
units=$session/units
mkdir -m 755 "$units"
sed "s|^ExecStart=.*|ExecStart=$folder/tavrolin -auto|" <<<"$readme_unit" >"$units/readme"
grep -v '^KillMode=' "$units/readme" >"$units/autostart-like"

# What runs as the test user: the bus, the manager, then each unit started to its end, and every
# process left in the manager's cgroup written to the report as: unit pid cmdline cgroups.
cat >"$session/as_user.sh" <<'EOF'
set -u
session=$1 manager=$2
# The sleeps of this manager only: other tests may run as the same user.
own=$(grep -m1 -E '^[0-9]+:(name=systemd)?:' /proc/self/cgroup)
# The manager's own bus, as dbus-user-session gives it, but from units of the test's own: the
# manager speaks on the bus that its dbus.service runs.
units=$HOME/.config/systemd/user
mkdir -p "$units"
printf '[Socket]\nListenStream=%%t/bus\n' >"$units/dbus.socket"
printf '[Unit]\nRequires=dbus.socket\n[Service]\nExecStart=%s --session --address=systemd: --nofork --nopidfile --systemd-activation --syslog-only\n' \
  "$(command -v dbus-daemon)" >"$units/dbus.service"
"$manager" --user --log-target=console >"$session/log/manager.log" 2>&1 &
user_manager=$!
for _ in $(seq 300); do
  state=$(systemctl --user is-system-running 2>/dev/null)
  case $state in running | degraded) break ;; esac
  sleep 0.1
done
systemctl --user start dbus.socket dbus.service
for _ in $(seq 100); do
  busctl --user call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus GetNameOwner s \
    org.freedesktop.systemd1 >/dev/null 2>&1 && break
  sleep 0.1
done
# The hierarchies in which the manager keeps its units: where it put itself in init.scope.
echo "manager: $state $(grep '/init\.scope$' /proc/$user_manager/cgroup | cut -d: -f1 | tr '\n' ' ')" >>"$session/log/report"
mkdir -p "$units/tavrolin.service.d"
printf '[Service]\nStandardOutput=append:%s/log/service.log\nStandardError=append:%s/log/service.log\n' \
  "$session" "$session" >"$units/tavrolin.service.d/log.conf"
for unit in readme autostart-like; do
  cp "$session/units/$unit" "$units/tavrolin.service"
  systemctl --user daemon-reload
  timeout 120 systemctl --user start tavrolin.service
  echo "$unit: $(systemctl --user show -p ActiveState -p Result -p ExecMainStatus tavrolin.service | tr '\n' ' ')" \
    >>"$session/log/report"
  for pid in $(pgrep -u "$(id -u)" -x sleep); do
    cgroup=$(grep -m1 -E '^[0-9]+:(name=systemd)?:' /proc/"$pid"/cgroup)
    [[ "$cgroup" == "$own" || "$cgroup" == "$own"/* ]] || continue
    echo "$unit $pid $(tr '\0' ' ' </proc/"$pid"/cmdline)$(tr '\n' ' ' </proc/"$pid"/cgroup)"
    kill "$pid"
  done >>"$session/log/report"
done
kill "$user_manager"
wait "$user_manager" || true
EOF

# As root in the private namespace: the manager's shell moves into the cgroups and becomes the user.
cat >"$session/as_root.sh" <<'EOF'
set -eu
session=$1 manager=$2 user=$3
shift 3
mount -t tmpfs -o mode=755 tmpfs /run/systemd || exit 77
mkdir /run/systemd/system
for cgroup in "$@"; do echo $$ >"$cgroup/cgroup.procs"; done
exec setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups \
  env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$session/home" XDG_RUNTIME_DIR="$session/runtime" \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$session/runtime/bus" LANG="${LANG:-C.UTF-8}" \
  ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} ${LSAN_OPTIONS:+LSAN_OPTIONS=$LSAN_OPTIONS} \
  bash "$session/as_user.sh" "$session" "$manager"
EOF
status=0
unshare -m --propagation private bash "$session/as_root.sh" "$session" "$manager" "$user" "${CGROUPS[@]}" \
  2>"$session/log/unshare" || status=$?
[ $status -ne 77 ] && [ -e "$session/log/report" ] ||
  skip "no private mount namespace with a tmpfs on /run/systemd here: $(tail -n3 "$session/log/unshare")"
[ $status -eq 0 ] || fail "the user's session ended with status $status: $(tail -n5 "$session/log/unshare")"
report=$(cat "$session/log/report")
grep -qE '^manager: (running|degraded)' <<<"$report" ||
  skip "the user manager did not start here: $(tail -n5 "$session/log/manager.log")"
managed=$(sed -n 's/^manager: [a-z]* //p' <<<"$report")
[ -n "$managed" ] || fail "the user manager is in no init.scope: $report"

for unit in readme autostart-like; do
  state=$(grep "^$unit:" <<<"$report")
  [[ " $state " == *" ActiveState=inactive "* && " $state " == *" Result=success "* && " $state " == *" ExecMainStatus=0 "* ]] ||
    fail "tavrolin.service ($unit) did not end well: $(grep "^$unit:" <<<"$report"); it wrote: $(cat "$session/log/service.log" 2>/dev/null)"
  for seconds in 300 301; do
    line=$(grep "^$unit [0-9]* sleep $seconds " <<<"$report") ||
      fail "with the $unit unit the launched sleep $seconds is gone after -auto ended: $report $(cat "$session/log/service.log")"
    pid=$(cut -d' ' -f2 <<<"$line")
    for cgroup in $(cut -d' ' -f5- <<<"$line"); do
      [[ " $managed " == *" ${cgroup%%:*} "* ]] || continue
      [[ "$cgroup" == */app-tavrolin-*-"$pid".scope ]] ||
        fail "with the $unit unit sleep $seconds runs in $cgroup, not in a scope of its own: $(cat "$session/log/service.log")"
    done
  done
done
echo "user service: the launched programs outlive -auto, each in a scope of its own"
