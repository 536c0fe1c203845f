#!/usr/bin/env bash
# Runs a window test program of the Windows build under Wine, offscreen,
# with the fonts of a known folder: Wine passes no QT_* variable of the
# Linux side to the program, so QT_QPA_FONTDIR goes into the prefix's
# HKCU\Environment, which Wine gives every program it starts.
#
# A program that crashes under Wine is ended by Wine's debugger, and wine
# may then still return 0; so the run counts only when GoogleTest also says
# at its end that all its tests ran.
#
# Usage: withfonts.sh WINE_RUN PROGRAM [ARGUMENT...]
set -euo pipefail
wine_run=$(realpath "$1")
shift
# shellcheck source=tests/windows/knownfonts.sh
. "$(dirname "$0")/knownfonts.sh"
use_known_fonts "$wine_run"
out=$(mktemp "${TMPDIR:-/tmp}/dynaskop-withfonts.XXXXXX")
trap 'rm -f "$out"' EXIT
status=0
"$wine_run" "$@" 2>&1 | tee "$out" || status=$?
if [ "$status" -eq 0 ] && ! grep -q '^\[==========\] .* ran\.' "$out"; then
  echo "FAIL: the program ended before all its tests had run" >&2
  status=1
fi
exit "$status"
