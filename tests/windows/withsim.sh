#!/usr/bin/env bash
# Runs a test program of the Windows build under Wine against the Linux
# build's simulator: the simulator's pty is linked as COM30 of the Wine
# prefix, and the program finds port and trace (as a Windows path) in
# DYNASKOP_SIM_PORT and DYNASKOP_SIM_TRACE; it runs with known fonts
# (withfonts.sh).
#
# Usage: withsim.sh DYNASKOP_SIM WINE_RUN PROGRAM [ARGUMENT...]
set -euo pipefail
sim=$(realpath "$1") wine_run=$(realpath "$2")
shift 2
here=$(cd "$(dirname "$0")/../.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/build-win/wine}
[ -x "$sim" ] || { echo "FAIL: $sim is missing (./scripts/build makes it)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/dynaskop-withsim.XXXXXX")
sim_pid=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
"$sim" --frozen --trace "$work/trace" --link "$WINEPREFIX/dosdevices/com30" >"$work/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 1 50); do
  grep -q '^PTY ' "$work/sim.out" 2>/dev/null && break
  sleep 0.1
done
: >"$work/trace"
cd "$work"
DYNASKOP_SIM_PORT=COM30 DYNASKOP_SIM_TRACE="Z:${work//\//\\}\\trace" \
  "$here/tests/windows/withfonts.sh" "$wine_run" "$@"
