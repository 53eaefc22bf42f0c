#!/usr/bin/env bash
# The main job: renders the demo signal through the installed VST3 once per mode and once per
# factory preset, and prints what it rendered.
set -euo pipefail
cd "$(dirname "$0")/.."

render=build/bin/vornic-render
out="${1:-out}"
mkdir -p "$out/modes" "$out/presets"

header() {
    printf '%-22s | %8s | %10s | %10s | %6s\n' "$1" "latency" "peak" "RMS" "speed"
    printf -- '-----------------------+----------+------------+------------+-------\n'
}

echo
echo "Demo signal through each mode (files in $out/modes/):"
header "mode"
for mode in Chorus Flanger Phaser Vibrato Through-Zero; do
    "$render" --out "$out/modes/$mode.wav" --row "$mode" mode="$mode"
done

echo
echo "Demo signal through each factory preset (files in $out/presets/):"
header "preset"
"$render" --list-presets | awk -F '\t' '$2 == "factory" { print $1 }' | while IFS= read -r preset; do
    "$render" --out "$out/presets/$preset.wav" --row "$preset" --preset "$preset"
done
