#!/usr/bin/env bash
# Counts the engine benchmark's cases under callgrind: instructions per stereo frame for one second
# of audio at 48 kHz, with the target ratios. Instruction counts are the steady measure on a shared
# machine, where wall-clock figures swing. Needs the Release build (scripts/build.sh); takes about
# ten minutes for every case at both block sizes. Arguments narrow it to cases whose names contain
# them, e.g. `scripts/count-instructions.sh Phaser "juce Phaser"`.
set -euo pipefail
cd "$(dirname "$0")/.."

bench=build/vornic_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work"

mapfile -t cases < <("$bench" --list)
results="$work/results"
: > "$results"
for name in "${cases[@]}"; do
    if [ $# -gt 0 ]; then
        keep=0
        for want in "$@"; do [[ "$name" == *"$want"* ]] && keep=1; done
        [ $keep = 1 ] || continue
    fi
    for block in 512 64; do
        valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$work/out" \
            "$bench" "--instructions=$name/$block" > /dev/null 2>&1
        total=$(callgrind_annotate "$work/out" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1; exit }')
        printf '%s\t%s\t%d\n' "$name" "$block" $(( total / 48000 )) | tee -a "$results"
    done
done

awk -F '\t' '
    { n[$1 "/" $2] = $3 }
    function ratio(a, b) { return (a in n && b in n && n[b] > 0) ? sprintf("%.2f", n[a] / n[b]) : "-" }
    function share(a, b) { return (a in n && b in n && n[b] > 0) ? sprintf("%+.1f %%", 100 * (n[a] / n[b] - 1)) : "-" }
    function voice(v) {
        a = "Chorus " v "v drift/512"; one = "Chorus 1v drift/512"
        return (a in n && one in n) ? sprintf("%.2f", (n[a] - n[one]) / (v - 1) / n[one]) : "-"
    }
    END {
        print ""
        print "Targets (instructions per stereo frame, 512-sample blocks unless noted):"
        print "  Chorus 1 voice / juce Chorus              " ratio("Chorus 1v drift/512", "juce Chorus/512") " (<= 1)"
        for (v = 2; v <= 4; ++v) print "  each voice beyond one, " v " voices            " voice(v) " of one voice (<= 0.25)"
        print "  Phaser 12 stages / juce Phaser            " ratio("Phaser 12 fb/512", "juce Phaser/512") " (<= 1)"
        worst = ""; for (k in n) if (k ~ /^(Chorus 4v drift|Flanger fb|Phaser 12 fb|Vibrato|Through-Zero fb)\/512$/ && (worst == "" || n[k] > n[worst])) worst = k
        if (worst != "") {
            print "  most expensive mode, " worst " / juce Chorus   " ratio(worst, "juce Chorus/512") " (<= 2.5)"
            sub("/512$", "", worst)
            print "  Match on adds, " worst "            " share(worst " match/512", worst "/512") " (<= 15 %)"
        }
        for (m = 1; m <= 2; ++m) {
            mode = m == 1 ? "Flanger" : "Phaser"
            print "  " mode " fb95, silence after loud / loud    " ratio(mode " fb95 silence/512", mode " fb95 loud/512") " (about 1)"
        }
        for (k in n) if (k ~ /\/64$/) { base = k; sub("/64$", "/512", base); print "  64 / 512 per frame, " k "   " ratio(k, base) " (<= 1.15)" }
    }' "$results"
