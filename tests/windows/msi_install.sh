#!/usr/bin/env bash
# The installer in a Wine prefix of its own: "msiexec /i" installs it
# silently, with both programs and the README in Program Files\Dynaskop
# Monitor and the Start-menu shortcut "Dynaskop Monitor"; the installed
# window starts offscreen and opens its log, and the end of the session
# closes it with its settings saved (Wine needs a display for the hidden
# window that takes the session's end, hence a private X server);
# "msiexec /x" removes every file it installed.
#
# Usage: msi_install.sh MSI WINE_RUN
set -euo pipefail
USER=${USER:-$(id -un)}
msi=$(realpath "$1") wine_run=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/dynaskop-msi.XXXXXX")
export WINEPREFIX=$work/prefix
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  wineserver -k >/dev/null 2>&1 || true
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display")

"$wine_run" wineboot --init </dev/null >/dev/null 2>&1
"$wine_run" reg add 'HKEY_CURRENT_USER\Environment' /v QT_QPA_FONTDIR \
  /d 'Z:\usr\share\fonts\truetype\dejavu' /f >/dev/null 2>&1
installed=$WINEPREFIX/drive_c/Program\ Files/Dynaskop\ Monitor
# The Start menu of all users, or of the user who installed, as Wine has it.
shortcuts=("$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Dynaskop Monitor.lnk"
  "$WINEPREFIX/drive_c/users/$USER/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Dynaskop Monitor.lnk")

"$wine_run" msiexec /i "$msi" /qn </dev/null >/dev/null 2>&1 || fail "msiexec /i failed"
for file in dynaskop.exe dynaskop-cli.exe README.txt; do
  [ -f "$installed/$file" ] || fail "$file is not installed"
done
[ -f "${shortcuts[0]}" ] || [ -f "${shortcuts[1]}" ] ||
  fail "no Start-menu shortcut \"Dynaskop Monitor\""

mkdir -p "$work/run"
(cd "$work/run" && exec "$wine_run" "$installed/dynaskop.exe" -platform offscreen --port COM250 \
  >/dev/null 2>&1) &
gui=$!
pids+=($gui)
for _ in $(seq 1 300); do
  [ -s "$work/run/Logs/Dynaskop.log" ] && break
  sleep 0.1
done
grep -q "Port COM250 not opened" "$work/run/Logs/Dynaskop.log" 2>/dev/null ||
  fail "the installed window did not start"
kill -0 "$gui" 2>/dev/null || fail "the installed window ended by itself"
# The end of the session closes it the orderly way: its settings are in
# the registry.
"$wine_run" wineboot --end-session </dev/null >/dev/null 2>&1 || true
for _ in $(seq 1 100); do
  kill -0 "$gui" 2>/dev/null || break
  sleep 0.1
done
"$wine_run" reg query 'HKEY_CURRENT_USER\Software\Korvane\Dynaskop Monitor\Settings' /v ComPort \
  </dev/null 2>/dev/null | grep -q 'COM250' || fail "the end of the session saved no settings"

"$wine_run" msiexec /x "$msi" /qn </dev/null >/dev/null 2>&1 || fail "msiexec /x failed"
if [ -e "$installed" ] && [ -n "$(ls -A "$installed")" ]; then
  fail "msiexec /x left $(ls "$installed")"
fi
[ ! -e "${shortcuts[0]}" ] && [ ! -e "${shortcuts[1]}" ] || fail "msiexec /x left the shortcut"
echo "the installer installs, starts and removes the tool" >&2
