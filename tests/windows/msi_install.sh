#!/usr/bin/env bash
# The installer in a Wine prefix of its own: "msiexec /i" installs it
# silently, with both programs and the README in Program Files\Dynaskop
# Monitor and the Start-menu shortcut "Dynaskop Monitor"; the installed
# window starts offscreen and opens its log, and the end of the session
# closes it with its settings saved (Wine needs a display for the hidden
# window that takes the session's end, hence a private X server);
# a newer installer replaces it; "msiexec /x" removes every file.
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

# A private X server on the first free display.
# shellcheck source=tests/windows/privatedisplay.sh
. "$(dirname "$0")/privatedisplay.sh"
start_private_display "$work" 1024x768x24

"$wine_run" wineboot --init </dev/null >/dev/null 2>&1
# shellcheck source=tests/windows/knownfonts.sh
. "$(dirname "$0")/knownfonts.sh"
use_known_fonts "$wine_run"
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

# A newer installer (the same one, its third version number one up, as a
# new product) replaces it: one Dynaskop Monitor is installed after it.
version=$(msiinfo export "$msi" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductVersion" { print $2 }')
upgrade_code=$(msiinfo export "$msi" Property | tr -d '\r' | awk -F'\t' '$1 == "UpgradeCode" { print $2 }')
IFS=. read -r major minor patch tweak <<<"$version"
newer_version=$major.$minor.$((patch + 1)).$tweak
newer=$work/newer.msi
cp "$msi" "$newer"
for query in "UPDATE Property SET Value='$newer_version' WHERE Property='ProductVersion'" \
  "UPDATE Property SET Value='{$(cat /proc/sys/kernel/random/uuid)}' WHERE Property='ProductCode'" \
  "DELETE FROM Upgrade" \
  "INSERT INTO Upgrade (UpgradeCode, VersionMax, Attributes, ActionProperty) VALUES ('$upgrade_code', '$newer_version', 1, 'WIX_UPGRADE_DETECTED')" \
  "INSERT INTO Upgrade (UpgradeCode, VersionMin, Attributes, ActionProperty) VALUES ('$upgrade_code', '$newer_version', 2, 'WIX_DOWNGRADE_DETECTED')"; do
  msibuild "$newer" -q "$query" || fail "msibuild: $query"
done
"$wine_run" msiexec /i "$newer" /qn </dev/null >/dev/null 2>&1 || fail "msiexec /i of the newer one failed"
products=$("$wine_run" reg query 'HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
  /s /v DisplayName </dev/null 2>/dev/null | tr -d '\r' | grep -c 'Dynaskop Monitor' || true)
[ "$products" = 1 ] || fail "after the newer installer $products products named Dynaskop Monitor"
"$wine_run" reg query 'HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
  /s /v DisplayVersion </dev/null 2>/dev/null | tr -d '\r' | grep -q "$newer_version" ||
  fail "the newer installer's version $newer_version is not the one installed"
[ -f "$installed/dynaskop.exe" ] || fail "the newer installer left no dynaskop.exe"

"$wine_run" msiexec /x "$newer" /qn </dev/null >/dev/null 2>&1 || fail "msiexec /x failed"
if [ -e "$installed" ] && [ -n "$(ls -A "$installed")" ]; then
  fail "msiexec /x left $(ls "$installed")"
fi
[ ! -e "${shortcuts[0]}" ] && [ ! -e "${shortcuts[1]}" ] || fail "msiexec /x left the shortcut"
echo "the installer installs, starts and removes the tool" >&2
