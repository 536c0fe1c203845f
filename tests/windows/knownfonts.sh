# shellcheck shell=bash
# Sourced by the scripts that run the window's programs under Wine.
#
# The offscreen platform on Windows loads its fonts only from
# QT_QPA_FONTDIR, and Wine passes no QT_* variable of the Linux side to a
# program; so the folder goes into the prefix's HKCU\Environment, which
# Wine gives every program it starts.
#
# use_known_fonts WINE_RUN
use_known_fonts() {
  "$1" reg add 'HKEY_CURRENT_USER\Environment' /v QT_QPA_FONTDIR \
    /d 'Z:\usr\share\fonts\truetype\dejavu' /f </dev/null >/dev/null 2>&1
}
