#!/usr/bin/env bash
# Start-up benchmark: what a process of tapscribe costs before it does anything
# (`tapscribe --version`), against a C++ program that prints one line, linked as tapscribe is
# (the C++ runtime static) with none of its libraries, and optionally another tapscribe.
#
#   bench/startup.sh [--build DIR] [--rounds N] [--other PROGRAM]
#
# Builds tapscribe in a Release build folder (default: build-bench in the repository). The
# programs take turns, N rounds (default 15) of `perf stat -r 100` each; prints each one's
# median time per run, its median ratio to tapscribe's in the same round, its page faults, and
# the libraries tapscribe loads (ldd). Needs perf (Debian package linux-perf).
set -euo pipefail
export LC_ALL=C

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$repo/build-bench
rounds=15
other=

usage() {
    sed -n '2,11p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
    exit 2
}

while [ $# -gt 0 ]; do
    case $1 in
        --build) build=$2; shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
        --other) other=$(realpath -e "$2"); shift 2 ;;
        *) usage ;;
    esac
done
command -v perf >/dev/null || { echo "perf is needed (Debian package linux-perf)" >&2; exit 1; }

mkdir -p "$build"
build=$(cd "$build" && pwd)
build_log=$(mktemp)
{
    [ -f "$build/CMakeCache.txt" ] || cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAPSCRIBE_TESTS=OFF
    cmake --build "$build" -j2 --target tapscribe
} >"$build_log" 2>&1 || { cat "$build_log" >&2; rm -f "$build_log"; exit 1; }
rm -f "$build_log"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#include <cstdio>\nint main() { std::puts("v0"); }\n' >"$work/floor.cpp"
c++ -O2 -static-libstdc++ -static-libgcc "$work/floor.cpp" -o "$work/floor"

names=(tapscribe floor)
declare -A programs=([tapscribe]=$build/tapscribe [floor]=$work/floor)
[ -z "$other" ] || { names+=(other); programs[other]=$other; }

# Microseconds a run, and page faults, over 100 runs.
measure() { perf stat -e page-faults -r 100 "$1" --version 2>&1 >/dev/null | awk '/page-faults/ { f = $1 } /elapsed/ { printf "%.1f %s\n", $1 * 1e6, f }'; }
declare -A times ratios faults
for ((round = 0; round < rounds; round++)); do
    declare -A now
    for name in "${names[@]}"; do
        read -r now[$name] faults[$name] < <(measure "${programs[$name]}")
    done
    for name in "${names[@]}"; do
        times[$name]+="${now[$name]} "
        ratios[$name]+="$(awk -v a="${now[$name]}" -v b="${now[tapscribe]}" 'BEGIN { printf "%.3f", a / b }') "
    done
done

median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "$rounds rounds of 100 runs; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| program | median time a run (µs) | ratio to tapscribe | page faults |"
echo "|---|---|---|---|"
for name in "${names[@]}"; do
    echo "| $name | $(echo "${times[$name]}" | median) | $(echo "${ratios[$name]}" | median) | ${faults[$name]} |"
done
echo
echo "tapscribe loads: $(ldd "$build/tapscribe" | awk '$1 !~ /vdso/ { print $1 }' | tr '\n' ' ')"
