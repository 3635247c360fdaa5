#!/usr/bin/env bash
# Copy benchmark: song mode copying a Songs folder into an output folder (tapscribe SONGS OUT
# --no-preview --jobs 1) against `cp -r SONGS OUT`, over the same bytes.
#
#   bench/copies.sh [--build DIR] [--work DIR] [--runs N] [--songs N] [--mb N] [--other PROGRAM]
#
# Builds tapscribe in a Release build folder (default: build-bench in the repository) and
# generates a library in the work folder (default: a new temporary folder, removed afterwards):
# --songs folders (default 40), each with one 7-key map, an audio.mp3 and a bg.jpg of --mb MB
# together (default 20) and a small sb/hit.wav. The commands take turns, N runs each (default
# 5), each into an output folder that does not exist yet; --other adds a second tapscribe (the
# program before a change). Prints the median wall times, each program's median ratio to cp's
# in the same round, and, where strace is installed, the system calls each makes for one copy.
# MB are 2^20 bytes.
set -euo pipefail
export LC_ALL=C

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$repo/build-bench
work=
runs=5
songs=40
mb=20
other=

usage() {
    sed -n '2,14p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
    exit 2
}

while [ $# -gt 0 ]; do
    case $1 in
        --build) build=$2; shift 2 ;;
        --work) work=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --songs) songs=$2; shift 2 ;;
        --mb) mb=$2; shift 2 ;;
        --other) other=$(realpath -e "$2"); shift 2 ;;
        *) usage ;;
    esac
done

mkdir -p "$build"
build=$(cd "$build" && pwd)
build_log=$(mktemp)
{
    [ -f "$build/CMakeCache.txt" ] || cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAPSCRIBE_TESTS=OFF
    cmake --build "$build" -j2 --target tapscribe
} >"$build_log" 2>&1 || { cat "$build_log" >&2; rm -f "$build_log"; exit 1; }
rm -f "$build_log"
tapscribe=$build/tapscribe

if [ -z "$work" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
library=$work/Songs

# shellcheck source=../tests/songs/beatmap.sh
. "$repo/tests/songs/beatmap.sh"
rm -rf "$library"
for ((song = 0; song < songs; song++)); do
    folder="$library/$song Artist - Song"
    mkdir -p "$folder/sb"
    beatmap 3 7 >"$folder/map.osu"
    # Random bytes, which no file system compresses or shares; the audio is no MP3 and is
    # copied as it is.
    head -c $((mb << 19)) /dev/urandom >"$folder/audio.mp3"
    head -c $((mb << 19)) /dev/urandom >"$folder/bg.jpg"
    head -c 5000 /dev/urandom >"$folder/sb/hit.wav"
done
bytes=$(du -sb "$library" | cut -f1)

names=(cp new)
[ -z "$other" ] || names+=(other)
# The command of a name, prefixed with its first argument (none, or strace's).
run() {
    local name=$1
    shift
    case $name in
        cp) "$@" cp -r "$library" "$work/out" ;;
        new) "$@" "$tapscribe" "$library" "$work/out" --no-preview --jobs 1 2>/dev/null ;;
        other) "$@" "$other" "$library" "$work/out" --no-preview --jobs 1 2>/dev/null ;;
    esac
}
seconds() {
    rm -rf "$work/out"
    local start end
    start=$(date +%s%N)
    run "$1"
    end=$(date +%s%N)
    echo "$(((end - start) / 1000))"
}

declare -A times ratios
for name in "${names[@]}"; do run "$name"; rm -rf "$work/out"; done # the page cache warmed
for ((round = 0; round < runs; round++)); do
    declare -A now
    for name in "${names[@]}"; do now[$name]=$(seconds "$name"); done
    for name in "${names[@]}"; do
        times[$name]+="${now[$name]} "
        ratios[$name]+="$(awk -v a="${now[$name]}" -v b="${now[cp]}" 'BEGIN { printf "%.3f", a / b }') "
    done
done
rm -rf "$work/out"

median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "$songs songs, $((bytes >> 20)) MB, $runs runs each; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| command | median wall time (ms) | median ratio to cp -r |"
echo "|---|---|---|"
for name in "${names[@]}"; do
    ms=$(echo "${times[$name]}" | median)
    echo "| $name | $(awk -v u="$ms" 'BEGIN { printf "%.1f", u / 1000 }') | $(echo "${ratios[$name]}" | median) |"
done

if command -v strace >/dev/null; then
    echo
    echo "| command | write | copy_file_range | read | readlink (failing) |"
    echo "|---|---|---|---|---|"
    for name in "${names[@]}"; do
        rm -rf "$work/out"
        run "$name" strace -f -c -o "$work/calls"
        count() { awk -v call="$1" '$NF == call { print ($5 ~ /^[0-9]+$/ && NF == 6) ? $4 " (" $5 ")" : $4 }' "$work/calls" | head -1; }
        echo "| $name | $(count write) | $(count copy_file_range) | $(count read) | $(count readlink) |"
    done
    rm -rf "$work/out"
fi
