#!/usr/bin/env bash
# Runs a Windows test program in the Wine session of scripts/wine-env with the screen at <dpi>
# dots per inch, the prefix's LogPixels, which Wine tells every dpi-aware program started after
# it has been set. The program finds the dpi in CALVENDRA_TEST_DPI. The prefix is set back to 96
# afterwards, on failure too: the session's other programs share it, so CTest must run this alone.
#
#   tests/win32/at_dpi.sh <dpi> <program.exe> [arguments...]
set -euo pipefail

dpi=$1
shift
scripts=$(dirname "$0")/../../scripts

set_dpi() {
  # Into a file, never a pipe: see scripts/wine-run.
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
    >>"$CALVENDRA_WINE_SESSION/wine.log" 2>&1
}

trap 'set_dpi 96' EXIT
set_dpi "$dpi"
CALVENDRA_TEST_DPI=$dpi "$scripts/wine-run" "$@"
