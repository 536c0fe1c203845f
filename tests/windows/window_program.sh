#!/usr/bin/env bash
# The whole window of the Windows build under Wine against dynaskop-sim on a
# COM port of the Wine prefix that leads to the simulator's pty, each run
# beside the Linux build's window against a simulator of its own:
#   - at its first start (no settings) the Control Panel reads the controller
#     with the same requests in the same order as on Linux;
#   - a close writes the settings into the registry, at
#     HKEY_CURRENT_USER\Software\Korvane\Dynaskop Monitor\Settings, with
#     the port in use and the page shown;
#   - a restart opens the stored port again, and with "View" 1 stored it
#     opens on the Throttle Response page, which reads the table as on Linux;
#     a stored value out of range or of the wrong type is taken as on Linux.
# The window runs offscreen, with the fonts of QT_QPA_FONTDIR, which Wine
# does not pass from the environment: the prefix's own environment
# (HKEY_CURRENT_USER\Environment) holds it. Wine itself still needs a
# display for the window's hidden one that takes the close request, hence
# a private X server.
#
# Usage: window_program.sh DYNASKOP_EXE LINUX_DYNASKOP DYNASKOP_SIM WINE_RUN
set -euo pipefail
exe=$(realpath "$1") linux_gui=$(realpath "$2") sim=$(realpath "$3") wine_run=$(realpath "$4")
for program in "$linux_gui" "$sim"; do
  if [ ! -x "$program" ]; then
    echo "FAIL: $program is missing (./scripts/build makes it)" >&2
    exit 1
  fi
done
here=$(cd "$(dirname "$0")/../.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/build-win/wine}
port=COM28
device=$WINEPREFIX/dosdevices/com28
work=$(mktemp -d "${TMPDIR:-/tmp}/dynaskop-window-wine.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A private X server on the first free display.
# shellcheck source=tests/windows/privatedisplay.sh
. "$(dirname "$0")/privatedisplay.sh"
start_private_display "$work" 1280x800x24

# Starts a simulator with its trace at $1 (and its pty linked at $2); its
# pty in sim_pty. Not in a subshell, so that the cleanup knows it.
start_sim() {
  local trace=$1 link=${2:-}
  local args=(--frozen --trace "$trace")
  [ -n "$link" ] && args+=(--link "$link")
  "$sim" "${args[@]}" >"$trace.out" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 50); do
    grep -q '^PTY ' "$trace.out" 2>/dev/null && break
    sleep 0.1
  done
  sim_pty=$(sed -n 's/^PTY //p' "$trace.out")
  [ -n "$sim_pty" ] || fail "the simulator did not start"
}

# The requests of a trace, once it has stood still for two seconds.
settled_requests() {
  local trace=$1 before=-1 now
  for _ in $(seq 1 30); do
    now=$(grep -c ' request ' "$trace" || true)
    if [ "$now" -gt 0 ] && [ "$now" = "$before" ]; then
      break
    fi
    before=$now
    sleep 2
  done
  grep ' request ' "$trace" | cut -d' ' -f2-
}

# The Linux window, offscreen, with private settings holding "View" $1: its
# requests into the file $2.
linux_requests() {
  local view=$1 out=$2
  local dir=$work/linux-$view
  mkdir -p "$dir/config/Korvane"
  printf '[Settings]\nView=%s\n' "$view" >"$dir/config/Korvane/Dynaskop Monitor.conf"
  start_sim "$dir/trace"
  (cd "$dir" && XDG_CONFIG_HOME=$dir/config QT_QPA_PLATFORM=offscreen \
    exec "$linux_gui" --port "$sim_pty" >/dev/null 2>&1) &
  local gui=$!
  pids+=($gui)
  settled_requests "$dir/trace" >"$out"
  kill "$gui" 2>/dev/null || fail "the Linux window ended before its close"
}

# Asks the Windows window to close (WM_CLOSE to its windows, as taskkill
# without /f does) and waits, at most 30 s, for it to end. The ask is made
# again every few seconds: on a loaded machine the first taskkill may come
# before the window's own hidden window is there to take it.
close_windows_gui() {
  local gui=$1
  for ask in $(seq 1 10); do
    [ "$ask" -eq 1 ] || echo "dynaskop.exe still running 3 s after a close; asked again" >&2
    "$wine_run" taskkill /im dynaskop.exe >/dev/null 2>&1 || true
    for _ in $(seq 1 30); do
      kill -0 "$gui" 2>/dev/null || return 0
      sleep 0.1
    done
  done
  fail "dynaskop.exe did not end on its close"
}

stored_settings() {
  "$wine_run" reg export 'HKEY_CURRENT_USER\Software\Korvane' "Z:${work//\//\\}\\stored.reg" /y </dev/null \
    >/dev/null 2>&1 || true
  # reg writes UTF-16.
  iconv -f UTF-16 -t UTF-8 "$work/stored.reg" 2>/dev/null | tr -d '\r'
}

"$wine_run" reg delete 'HKEY_CURRENT_USER\Software\Korvane' /f >/dev/null 2>&1 || true
# shellcheck source=tests/windows/knownfonts.sh
. "$(dirname "$0")/knownfonts.sh"
use_known_fonts "$wine_run"

# First start: the Control Panel.
linux_requests 0 "$work/linux-0.requests"
mkdir -p "$work/win"
start_sim "$work/win/trace" "$device"
start=$(date +%s%N)
(cd "$work/win" && exec "$wine_run" "$exe" -platform offscreen --port "$port" >/dev/null 2>&1) &
gui=$!
pids+=($gui)
for _ in $(seq 1 600); do
  grep -q ' request ' "$work/win/trace" 2>/dev/null && break
  sleep 0.05
done
echo "dynaskop.exe sent its first request $((($(date +%s%N) - start) / 1000000)) ms after its start" >&2
settled_requests "$work/win/trace" >"$work/win-0.requests"
[ -s "$work/linux-0.requests" ] || fail "the Linux window read nothing"
diff "$work/linux-0.requests" "$work/win-0.requests" >&2 ||
  fail "the Control Panel read otherwise under Wine than on Linux"
close_windows_gui "$gui"

# The registry holds, after a close, each of the given values (as reg
# export writes them); $1 says which close.
expect_stored() {
  local when=$1 settings value
  shift
  settings=$(stored_settings)
  echo "$settings" | grep -qF '[HKEY_CURRENT_USER\Software\Korvane\Dynaskop Monitor\Settings]' ||
    fail "no settings in the registry $when:"$'\n'"$settings"
  for value in "$@"; do
    echo "$settings" | grep -qxF "$value" || fail "$when the registry lacks $value:"$'\n'"$settings"
  done
}
expect_stored "after the close" '"ComPort"="COM28"' '"View"=dword:00000000' \
  '"BaudRate"=dword:00002580' '"LogLevel"=dword:00000003'

# The restart: no --port, "View" 1 stored; a value out of its range and one
# of the wrong type are taken as on Linux (the nearest in range, the
# default), and so written at the close.
store_value() {
  "$wine_run" reg add 'HKEY_CURRENT_USER\Software\Korvane\Dynaskop Monitor\Settings' /v "$1" \
    /t "$2" /d "$3" /f </dev/null >/dev/null 2>&1
}
store_value View REG_DWORD 1
store_value LogLevel REG_DWORD 99
store_value NumRetries REG_SZ lots
linux_requests 1 "$work/linux-1.requests"
: >"$work/win/trace"
(cd "$work/win" && exec "$wine_run" "$exe" -platform offscreen >/dev/null 2>&1) &
gui=$!
pids+=($gui)
settled_requests "$work/win/trace" >"$work/win-1.requests"
[ -s "$work/win-1.requests" ] || fail "the restart did not open the stored port $port"
diff "$work/linux-1.requests" "$work/win-1.requests" >&2 ||
  fail "the Throttle Response page read otherwise under Wine than on Linux"
close_windows_gui "$gui"
expect_stored "after the restart" '"View"=dword:00000001' '"LogLevel"=dword:00000005' \
  '"NumRetries"=dword:00000003' '"ComPort"="COM28"'
echo "the window under Wine: Control Panel, registry and Throttle Response as on Linux" >&2
