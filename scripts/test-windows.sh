#!/usr/bin/env bash
# Runs the Windows build's tests (build-windows/, made by scripts/build-windows.sh) under Wine in the
# build folder's private prefix. Needs a display for the window tests: scripts/test.sh runs it under
# xvfb-run. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/../build-windows"

export WINEPREFIX="$PWD/wine" WINEDEBUG=-all
# The prefix is created (once, quietly), then one Wine server serves the whole run, so that the
# test processes neither race to start one nor wait for one; it goes when the run ends.
../scripts/wine-run.sh cmd /c exit > /dev/null
wineserver -k 2> /dev/null || true
wineserver -w
wineserver -p
trap 'wineserver -k 2> /dev/null || true' EXIT

ctest --output-on-failure --timeout 900 -j 2 "$@"
