#!/usr/bin/env bash
# Runs the benchmark programs of the Release build (built by scripts/build.sh): the engine per
# mode against JUCE's chorus and phaser with the ratio summary, then the onyx rendering costs and
# the preset browser.
# Figures only: nothing here passes or fails on speed. VORNIC_BENCH_TIME sets the seconds spent
# per case (default 0.5; CI uses a short run to show the programs work and to log the table).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${VORNIC_BENCH_TIME:-0.5}"
export HOME="$PWD/build/test-home" XDG_CONFIG_HOME="$PWD/build/test-home/.config" \
    XDG_DATA_HOME="$PWD/build/test-home/.local/share" XDG_CACHE_HOME="$PWD/build/test-home/.cache" \
    XDG_DOCUMENTS_DIR="$PWD/build/test-home/Documents"
mkdir -p "$HOME"

./build/vornic_bench --benchmark_min_time="$seconds"
./build/vornic_gfx_bench --benchmark_min_time="$seconds"
./build/vornic_presets_bench --benchmark_min_time="$seconds"
