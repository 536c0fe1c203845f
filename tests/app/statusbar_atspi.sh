#!/usr/bin/env bash
# The window's status bar as a screen reader hears it: the real window on a
# private X server, connected to the simulated controller on a pty, its
# accessibility tree read over a private AT-SPI bus (as Orca reads it). The
# port label's name says the port and its state, the other's how the last
# operation ended.
# Usage: statusbar_atspi.sh <dynaskop> <dynaskop-sim>
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 <dynaskop> <dynaskop-sim>" >&2
  exit 2
fi
tool=$(realpath "$1")
simulator=$(realpath "$2")
reader=$(dirname "$(realpath "$0")")/statusbar_atspi.py

# Everything the test starts runs in a session of its own, so that all of
# it (the buses' own children too) ends with the test. A stop signal to
# this first shell goes on to the test, which then ends what it started.
if [ "$(ps -o pgid= -p $$ | tr -d ' ')" != "$$" ]; then
  setsid -w "$0" "$@" &
  inner=$!
  trap 'kill -TERM "$inner" 2>/dev/null || true' TERM INT HUP
  while :; do
    wait "$inner" && status=0 || status=$?
    kill -0 "$inner" 2>/dev/null || exit "$status"
  done
fi

# Nothing from a session outside: the test brings its own.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS \
  DBUS_SYSTEM_BUS_ADDRESS SESSION_MANAGER XAUTHORITY QT_QPA_PLATFORM

work=$(mktemp -d "${TMPDIR:-/tmp}/statusbar-atspi.XXXXXX")

fail() {
  echo "statusbar_atspi: $*" >&2
  for log in "$work"/*.log; do
    [ -s "$log" ] || continue
    echo "--- $(basename "$log"):" >&2
    tail -n 20 "$log" >&2
  done
  exit 1
}

# Every process of the test's process group but this shell: asked to end,
# then made to.
teardown() {
  trap '' TERM INT HUP
  local pids
  # Read from a file, so that no helper of this shell is in the list.
  others() {
    pids=""
    pgrep -g $$ >"$work/group" || true
    local pid
    while read -r pid; do
      [ "$pid" = $$ ] || pids+=" $pid"
    done <"$work/group"
  }
  others
  if [ -n "$pids" ]; then
    # shellcheck disable=SC2086
    kill -TERM $pids 2>/dev/null || true
    for _ in $(seq 1 50); do
      others
      [ -z "$pids" ] && break
      sleep 0.1
    done
    if [ -n "$pids" ]; then
      # shellcheck disable=SC2086
      kill -KILL $pids 2>/dev/null || true
    fi
  fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap teardown EXIT
trap 'exit 1' TERM INT HUP

# Runs the command until it succeeds, for at most the given seconds.
poll() {
  local seconds=$1
  shift
  local now=${EPOCHREALTIME/./}
  local deadline=$((now + seconds * 1000000))
  while :; do
    "$@" && return 0
    now=${EPOCHREALTIME/./}
    [ "$now" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
has_line() { [ -s "$1" ] && [ "$(wc -l <"$1")" -ge 1 ]; }

mkdir -p "$work/runtime" "$work/config/Korvane" "$work/run"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
export XDG_CONFIG_HOME=$work/config
export HOME=$work

# A free display of its own: the server names the one it took.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
poll 10 has_line "$work/display" || fail "the X server did not start"
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

# A session bus of its own. The accessibility bus is found through it: its
# launcher (at-spi2-core) is started by the session bus when first asked.
dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/session-bus" \
  --print-address=1 >"$work/bus-address" 2>"$work/session-bus.log" &
poll 10 has_line "$work/bus-address" || fail "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus-address")
export DBUS_SESSION_BUS_ADDRESS

a11y_address() {
  timeout 3 dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >"$work/a11y-address" 2>/dev/null &&
    grep -q . "$work/a11y-address"
}
poll 10 a11y_address || fail "the accessibility bus did not start"

"$simulator" >"$work/sim.out" 2>"$work/sim.log" &
sim_pid=$!
sim_pty() { [ -s "$work/sim.out" ] && read -r word path <"$work/sim.out" && [ "$word" = PTY ] && pty=$path; }
pty=""
poll 10 sim_pty || fail "the simulated controller did not start"
printf '[Settings]\nComPort=%s\n' "$pty" >"$work/config/Korvane/Dynaskop Monitor.conf"

(
  cd "$work/run"
  export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  exec "$tool"
) >"$work/tool.log" 2>&1 &
tool_pid=$!

# The window reads the Control Panel when it opens; the names are read over
# the bus until they say so (or the window has gone).
names=""
heard() {
  kill -0 "$tool_pid" 2>/dev/null || fail "the window ended early"
  kill -0 "$sim_pid" 2>/dev/null || fail "the simulated controller ended early"
  # The Debian python, the one with pyatspi (scripts/setup installs both).
  names=$(timeout 5 /usr/bin/python3 "$reader" 2>"$work/reader.log") || return 1
  grep -q "^Port: $pty: open" <<<"$names" &&
    grep -q "^Last operation: .*Control Panel read" <<<"$names"
}
if ! poll 15 heard; then
  echo "statusbar_atspi: the status bar's labels read over AT-SPI:" >&2
  printf '%s\n' "${names:-(none)}" >&2
  fail "expected one named \"Port: $pty: open...\" and one \"Last operation: ... Control Panel read\""
fi
printf '%s\n' "$names"
# The time of day heads the last operation.
grep -Eq "^Last operation: [0-2][0-9]:[0-5][0-9]:[0-5][0-9] " <<<"$names" ||
  fail "the last operation's name does not start with its time: $names"
echo "statusbar_atspi: passed"
