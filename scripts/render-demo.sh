#!/usr/bin/env bash
# The main job: renders the demo signal through the installed VST3 once per mode and prints a table.
set -euo pipefail
cd "$(dirname "$0")/.."

render=build/tools/render/vornic-render
out="${1:-out}"
mkdir -p "$out"

header() {
    printf '%-22s | %8s | %10s | %10s | %6s\n' "$1" "latency" "peak" "RMS" "speed"
    printf -- '-----------------------+----------+------------+------------+-------\n'
}

echo
echo "Demo signal through each mode (files in $out/):"
header "mode"
for mode in Chorus Flanger Phaser Vibrato Through-Zero; do
    "$render" --out "$out/demo-$mode.wav" --row "$mode" mode="$mode"
done
