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

# Wine starts its services and the desktop's process (explorer.exe /desktop) when a program first
# needs them, and hands them that program's standard error. ctest waits for the end of a test's
# output, so the test that happened to start them would only be done when they end: the services
# live as long as this server, the desktop until no program has used it for a second. Both are
# started here with no output of any test, and the desktop is kept for the whole run (the
# launcher of its process stays, and counts as a user of it). A test program started last asks
# for the desktop window, so the run begins once the desktop is up.
../scripts/wine-run.sh cmd /c exit < /dev/null > /dev/null 2>&1
../scripts/wine-run.sh explorer.exe /desktop < /dev/null > /dev/null 2>&1 &
../scripts/wine-run.sh vornic_unit_tests.exe --gtest_list_tests < /dev/null > /dev/null 2>&1

ctest --output-on-failure --timeout 120 -j 2 "$@"
