#!/usr/bin/env bash
# End-to-end benchmark: tapscribe against the floor program on generated beatmaps.
#
#   bench/run.sh [--build DIR] [--work DIR] [--runs N] [--sizes "1000 10000 ..."]
#
# Builds tapscribe, the generator and the floor in a Release build folder (default:
# build-bench in the repository), generates one beatmap per size into the work folder
# (default: a new temporary folder, removed afterwards), runs tapscribe and the floor
# alternately on the same file, and prints a Markdown table: the median wall times, the median
# of the per-pair ratios tapscribe / floor, and tapscribe's peak memory (maximum resident set
# size from /usr/bin/time -v) against the input size; then the same map written as .bmson: its
# median time, the median of the per-pair ratios bmson / bms, and its peak memory. MB are 2^20 bytes.
set -euo pipefail
export LC_ALL=C

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$repo/build-bench
work=
runs=
sizes="1000 10000 100000 1000000 2000000"

usage() {
    sed -n '3,12p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
    exit 2
}

while [ $# -gt 0 ]; do
    case $1 in
        --build) build=$2; shift 2 ;;
        --work) work=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --sizes) sizes=$2; shift 2 ;;
        *) usage ;;
    esac
done

if [ ! -x /usr/bin/time ]; then
    echo "Installing /usr/bin/time (Debian package time)..." >&2
    apt-get install -y -qq time >/dev/null 2>&1 || { apt-get update -qq && apt-get install -y -qq time >/dev/null; }
fi

build_log=$(mktemp)
{
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAPSCRIBE_BENCH=ON -DTAPSCRIBE_TESTS=OFF
    fi
    cmake --build "$build" -j2 --target tapscribe tapscribe_bench_generate tapscribe_bench_floor
} >"$build_log" 2>&1 || { cat "$build_log" >&2; rm -f "$build_log"; exit 1; }
rm -f "$build_log"
tapscribe=$build/tapscribe
generate=$build/bench/tapscribe_bench_generate
floor=$build/bench/tapscribe_bench_floor

if [ -z "$work" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"

# Small maps finish in milliseconds, so they get more runs.
runs_for() {
    if [ -n "$runs" ]; then echo "$runs"
    elif [ "$1" -le 10000 ]; then echo 21
    elif [ "$1" -le 100000 ]; then echo 11
    else echo 9
    fi
}

median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# Wall seconds of one run; the programs' own output is dropped.
wall() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>"$work/stderr" || { echo "failed ($?): $*" >&2; cat "$work/stderr" >&2; exit 1; }
    local end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}

peak_kib() {
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }'
}

# The load average tells whether other work shared the cores while this ran.
echo "tapscribe $(git -C "$repo" describe --always --dirty 2>/dev/null || echo unknown), $(nproc) cores," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg) at start, $(date -u +%Y-%m-%d)"
echo
echo "| notes | input MB | tapscribe median s | floor median s | ratio | tapscribe peak MB | peak/input | bmson median s | bmson/bms | bmson peak MB | bmson peak/input |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"

declare -A per_note ratio_of memory_of bmson_ratio_of bmson_memory_of
for n in $sizes; do
    input=$work/map-$n.osu
    "$generate" "$n" "$input"
    input_bytes=$(stat -c %s "$input")

    # A first run of each warms the page cache and gives the chart size the floor writes.
    wall "$tapscribe" "$input" "$work/out.bms" >/dev/null
    chart_bytes=$(stat -c %s "$work/out.bms")
    wall "$floor" "$input" "$work/floor.bms" "$chart_bytes" >/dev/null

    tool_times=()
    floor_times=()
    ratios=()
    count=$(runs_for "$n")
    for ((i = 0; i < count; ++i)); do
        # Alternate which goes first, so neither always runs on the other's leftovers.
        if ((i % 2 == 0)); then
            t=$(wall "$tapscribe" "$input" "$work/out.bms")
            f=$(wall "$floor" "$input" "$work/floor.bms" "$chart_bytes")
        else
            f=$(wall "$floor" "$input" "$work/floor.bms" "$chart_bytes")
            t=$(wall "$tapscribe" "$input" "$work/out.bms")
        fi
        tool_times+=("$t")
        floor_times+=("$f")
        ratios+=("$(awk -v t="$t" -v f="$f" 'BEGIN { print t / f }')")
    done
    peak=$(peak_kib "$tapscribe" "$input" "$work/out.bms")

    bmson_times=()
    bmson_ratios=()
    wall "$tapscribe" "$input" "$work/out.bmson" >/dev/null
    for ((i = 0; i < count; ++i)); do
        if ((i % 2 == 0)); then
            t=$(wall "$tapscribe" "$input" "$work/out.bms")
            b=$(wall "$tapscribe" "$input" "$work/out.bmson")
        else
            b=$(wall "$tapscribe" "$input" "$work/out.bmson")
            t=$(wall "$tapscribe" "$input" "$work/out.bms")
        fi
        bmson_times+=("$b")
        bmson_ratios+=("$(awk -v b="$b" -v t="$t" 'BEGIN { print b / t }')")
    done
    bmson_peak=$(peak_kib "$tapscribe" "$input" "$work/out.bmson")
    bmson_median=$(median "${bmson_times[@]}")
    bmson_ratio=$(median "${bmson_ratios[@]}")
    bmson_ratio_of[$n]=$(printf %.2f "$bmson_ratio")
    bmson_memory_of[$n]=$(awk -v p="$bmson_peak" -v in_b="$input_bytes" 'BEGIN { printf "%.2f", p * 1024 / in_b }')

    tool_median=$(median "${tool_times[@]}")
    floor_median=$(median "${floor_times[@]}")
    ratio=$(median "${ratios[@]}")
    per_note[$n]=$(awk -v t="$tool_median" -v n="$n" 'BEGIN { print t / n }')
    ratio_of[$n]=$(printf %.2f "$ratio")
    memory_of[$n]=$(awk -v p="$peak" -v in_b="$input_bytes" 'BEGIN { printf "%.2f", p * 1024 / in_b }')
    awk -v n="$n" -v in_b="$input_bytes" -v t="$tool_median" -v f="$floor_median" -v r="$ratio" -v p="$peak" \
        -v bt="$bmson_median" -v br="$bmson_ratio" -v bp="$bmson_peak" 'BEGIN {
        mb = 1048576
        printf "| %d | %.2f | %.4f | %.4f | %.2f | %.1f | %.2f | %.4f | %.2f | %.1f | %.2f |\n", n, in_b / mb, t, f, r,
            p * 1024 / mb, p * 1024 / in_b, bt, br, bp * 1024 / mb, bp * 1024 / in_b
    }'
    rm -f "$input"
done

echo
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
# The goals, for the sizes that ran: the largest map within 2x the floor and 5x its size in
# memory, 1000 notes within 1.5x the floor, and the time per note from 1e5 on within 10% of
# that at 1e5.
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit ? "met" : "not met") }'; }
largest=$(printf '%s\n' $sizes | sort -n | tail -1)
echo "goal: $largest notes within 2x the floor: ${ratio_of[$largest]} ($(verdict "${ratio_of[$largest]}" 2))"
echo "goal: $largest notes within 5x the input in memory: ${memory_of[$largest]} ($(verdict "${memory_of[$largest]}" 5))"
echo "goal: $largest notes as .bmson within 1.5x the .bms time: ${bmson_ratio_of[$largest]} ($(verdict "${bmson_ratio_of[$largest]}" 1.5))"
echo "goal: $largest notes as .bmson within 5x the input in memory: ${bmson_memory_of[$largest]} ($(verdict "${bmson_memory_of[$largest]}" 5))"
if [ -n "${ratio_of[1000]:-}" ]; then
    echo "goal: 1000 notes within 1.5x the floor: ${ratio_of[1000]} ($(verdict "${ratio_of[1000]}" 1.5))"
fi
if [ -n "${per_note[100000]:-}" ]; then
    for n in $sizes; do
        if [ "$n" -gt 100000 ]; then
            growth=$(awk -v a="${per_note[$n]}" -v b="${per_note[100000]}" 'BEGIN { printf "%.2f", a / b }')
            echo "goal: time per note at $n notes / at 100000 notes within 1.10: $growth ($(verdict "$growth" 1.10))"
        fi
    done
fi
