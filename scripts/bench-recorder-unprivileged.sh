#!/usr/bin/env bash
# The recorder under load as an ordinary user: bench_ScreenCapture --under-load (its X server in a
# session of its own, as a desktop's) run as USER, first with RealtimeKit on the system bus, then
# with RealtimeKit refusing (as polkit does outside a login session), then without a system bus. Run as root on a machine without a desktop:
#   scripts/bench-recorder-unprivileged.sh BENCH_BINARY [USER (nobody)] [BENCH_ARGUMENT...]
# The benchmark's arguments default to `--under-load`; `--only 2160p` measures 4K on an idle machine.
# The binary must be readable and runnable by USER. What the script starts (a system bus when none
# runs, polkitd, rtkit-daemon) it stops by pid before the run without RealtimeKit; on a machine
# whose system bus was already running, the bus may start RealtimeKit itself for that run.
#
# RealtimeKit asks polkit, which grants its actions to processes in a login session (active or
# not) and to no one else: with no login manager here, a rule that grants them to USER stands in
# for the user's session for the length of the run, and goes with it.
set -euo pipefail

bench=${1:?usage: $0 BENCH_BINARY [USER] [BENCH_ARGUMENT...]}
user=${2:-nobody}
shift $(($# < 2 ? $# : 2))
arguments=("$@")
[ ${#arguments[@]} -gt 0 ] || arguments=(--under-load)
[ "$(id -u)" -eq 0 ] || { echo "run as root: it starts the system's daemons" >&2; exit 2; }
for program in dbus-daemon /usr/lib/polkit-1/polkitd /usr/libexec/rtkit-daemon stress-ng runuser; do
  command -v "$program" >/dev/null || { echo "missing $program (scripts/install-deps.sh)" >&2; exit 2; }
done
runuser -u "$user" -- test -x "$bench" || { echo "$user cannot run $bench" >&2; exit 2; }

work=$(mktemp -d)
chmod 755 "$work"
rule=/etc/polkit-1/rules.d/60-velotrine-bench-rtkit.rules
started=()
bus_started=""
stop_started() {
  # Latest first: the daemons before the bus they are on.
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    kill "${started[i]}" 2>/dev/null || true
    while kill -0 "${started[i]}" 2>/dev/null; do sleep 0.1; done
  done
  started=()
  if [ -n "$bus_started" ]; then rm -f /run/dbus/system_bus_socket; bus_started=""; fi
}
cleanup() {
  stop_started
  rm -f "$rule"
  rm -rf "$work"
}
trap cleanup EXIT

# Polls up to $1 seconds for the name $2 on the system bus.
wait_for_name() {
  for _ in $(seq $(($1 * 10))); do
    dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner "string:$2" 2>/dev/null | grep -q "boolean true" && return 0
    sleep 0.1
  done
  echo "$2 did not appear on the system bus" >&2
  return 1
}

if ! dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.GetId >/dev/null 2>&1; then
  # A socket no bus answers on is what an earlier bus left.
  mkdir -p /run/dbus
  rm -f /run/dbus/system_bus_socket
  dbus-daemon --system --fork --nopidfile --print-pid=1 >"$work/bus.pid"
  started+=("$(cat "$work/bus.pid")")
  bus_started=yes
fi
wait_for_name 10 org.freedesktop.DBus

cat >"$rule" <<EOF
polkit.addRule(function (action, subject) {
    if (action.id.indexOf("org.freedesktop.RealtimeKit1.") == 0 && subject.user == "$user")
        return polkit.Result.YES;
});
EOF
if ! dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.NameHasOwner string:org.freedesktop.PolicyKit1 | grep -q "boolean true"; then
  /usr/lib/polkit-1/polkitd --no-debug >"$work/polkitd.log" 2>&1 &
  started+=($!)
  wait_for_name 10 org.freedesktop.PolicyKit1
fi

# rtkit-daemon sets its own RLIMIT_FSIZE to 0: its log goes through a pipe, not into a file.
/usr/libexec/rtkit-daemon --stderr 2> >(cat >"$work/rtkit.log") &
started+=($!)
wait_for_name 10 org.freedesktop.RealtimeKit1

cd "$work"
echo "== as $user, with RealtimeKit (load $(cut -d' ' -f1-3 /proc/loadavg))"
runuser -u "$user" -- "$bench" "${arguments[@]}" --x-server-session own
echo "RealtimeKit grants: $(grep -c "Successfully made thread" "$work/rtkit.log" || true)"

# As for a user outside any login session: polkit tells RealtimeKit no.
rm -f "$rule"
echo "== as $user, RealtimeKit refusing (load $(cut -d' ' -f1-3 /proc/loadavg))"
runuser -u "$user" -- "$bench" "${arguments[@]}" --x-server-session own

# Without the daemons this script started: the bus would start RealtimeKit again on the first call
# to its name (it is a service the bus can start).
stop_started
echo "== as $user, without RealtimeKit (load $(cut -d' ' -f1-3 /proc/loadavg))"
runuser -u "$user" -- "$bench" "${arguments[@]}" --x-server-session own
