#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer) and runs each one for a bounded time.
# Exits non-zero when any target finds a crash, a leak or a timeout; the failing input is kept
# in the build folder's fuzz-artifacts.
#
#   scripts/fuzz.sh [seconds per target, default 60]
#
# Environment: VORNIC_FUZZ_BUILD (build folder, default build-fuzz), VORNIC_JOBS (build jobs, default
# the number of processors).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${VORNIC_FUZZ_BUILD:-$root/build-fuzz}
seconds=${1:-60}
jobs=${VORNIC_JOBS:-$(nproc)}
targets=(state preset)
declare -A runs_per_target=([state]=60000 [preset]=40000)

if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
        -DVORNIC_FUZZ=ON -DVORNIC_UNIT_ONLY=ON
fi
cmake --build "$build" -j"$jobs" --target "${targets[@]/#/vornic_fuzz_}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The targets write preset files: keep them away from the real home folder.
export HOME="$scratch/home"
export XDG_DATA_HOME="$HOME/.local/share"
mkdir -p "$HOME" "$build/fuzz-artifacts"

# State seeds are XML texts; hosts hand them over in JUCE's binary form: the magic number,
# the text length (32-bit little endian), the UTF-8 text and a terminating zero.
wrap_state() {
    local n
    n=$(wc -c < "$1")
    {
        printf 'VC2!'
        printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((n & 255)) $((n >> 8 & 255)) $((n >> 16 & 255)) $((n >> 24 & 255)))"
        cat "$1"
        printf '\0'
    } > "$2"
}

failed=0
for target in "${targets[@]}"; do
    corpus="$scratch/corpus-$target"
    mkdir -p "$corpus"
    for seed in "$root/tests/fuzz/seeds/$target"/*; do
        if [ "$target" = state ]; then
            wrap_state "$seed" "$corpus/$(basename "$seed").bin"
        else
            cp "$seed" "$corpus/"
        fi
    done

    # A fixed seed and run count make every CI run try the same inputs, so a result does not
    # depend on how fast the machine happens to be; the time limit only bounds a slow machine.
    runs=${runs_per_target[$target]}
    echo "== fuzzing $target: $runs runs, at most ${seconds}s"
    if ! "$build/vornic_fuzz_$target" -seed=1 -runs="$runs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$target-" "$corpus" \
        > "$scratch/$target.log" 2>&1; then
        tail -n 60 "$scratch/$target.log"
        echo "== $target: FAILED (see $build/fuzz-artifacts)"
        failed=1
    else
        grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$scratch/$target.log" || true
        echo "== $target: ok"
    fi
done

exit $failed
