#!/usr/bin/env bash
# Runs the Windows build's tests (build-windows/, made by scripts/build-windows.sh) under Wine in the
# build folder's private prefix. Needs a display for the window tests: scripts/test.sh runs it under
# xvfb-run. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/../build-windows"

export WINEPREFIX="$PWD/wine" WINEDEBUG=-all
# Create the prefix once, quietly, then keep one Wine server for the whole run, so that the test
# processes neither race to start one nor wait for one to start; it goes when the run ends.
../scripts/wine-run.sh cmd /c exit > /dev/null
wineserver -p
trap 'wineserver -k || true' EXIT

ctest --output-on-failure --timeout 900 -j 2 "$@"
