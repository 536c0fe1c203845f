#!/usr/bin/env bash
# Runs a window test program of the Windows build under Wine, offscreen,
# with the fonts of a known folder: Wine passes no QT_* variable of the
# Linux side to the program, so QT_QPA_FONTDIR goes into the prefix's
# HKCU\Environment, which Wine gives every program it starts.
#
# Usage: withfonts.sh WINE_RUN PROGRAM [ARGUMENT...]
set -euo pipefail
wine_run=$(realpath "$1")
shift
"$wine_run" reg add 'HKEY_CURRENT_USER\Environment' /v QT_QPA_FONTDIR \
  /d 'Z:\usr\share\fonts\truetype\dejavu' /f </dev/null >/dev/null 2>&1
exec "$wine_run" "$@"
