#!/usr/bin/env bash
# Runs a Windows program under Wine in a private prefix (default: wine/ in the current build folder,
# or WINEPREFIX if set), creating the prefix quietly on first use. The build folder's CMake passes
# this script as the emulator for its test programs: wine-run.sh PROGRAM.exe [ARGS...]
set -euo pipefail

export WINEDEBUG="${WINEDEBUG:--all}"
export WINEPREFIX="${WINEPREFIX:-$PWD/wine}"
# No desktop integration (menus, file associations) and no Mono or Gecko installers.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-winemenubuilder.exe=d;mscoree=d;mshtml=d}"

if [[ ! -f "$WINEPREFIX/.vornic-ready" ]]; then
    mkdir -p "$WINEPREFIX"
    # Two test processes may arrive at once: one creates the prefix, the other waits for it.
    exec 9> "$WINEPREFIX/.create-lock"
    flock 9
    if [[ ! -f "$WINEPREFIX/.vornic-ready" ]]; then
        wineboot -i > /dev/null 2>&1
        wineserver -w
        touch "$WINEPREFIX/.vornic-ready"
    fi
    flock -u 9
    exec 9>&-
fi

exec wine "$@"
