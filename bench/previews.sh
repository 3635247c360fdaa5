#!/usr/bin/env bash
# Preview benchmark: what song mode's preview clips cost, what a second run over an unchanged
# library costs, and whether memory grows with the library.
#
#   bench/previews.sh [--build DIR] [--work DIR] [--runs N] [--songs N] [--small N]
#
# Builds tapscribe in a Release build folder (default: build-bench in the repository) and
# generates a library in the work folder (default: a new temporary folder, removed afterwards):
# N songs (default 200), each a 3-minute MP3 (one signal of noise bursts and tones, encoded by
# lame once; each copy differs in its ID3v1 tag) and one or two 7-key maps, as .osz archives in
# one folder and as plain folders, and a library of the first --small songs (default 50) of
# each. Each run writes into an output folder of its own. First runs (an empty output folder)
# with --jobs 1, with and without previews, take turns, N runs each (default 3); then second runs
# over the unchanged library, whose output files must keep their inode and time; then first
# runs with --jobs 2 and on the small libraries for the peak memory. Prints a Markdown table of
# medians (wall time, processor time, per song) and the largest maximum resident set size, and
# one line per goal. MB are 2^20 bytes.
set -euo pipefail
export LC_ALL=C

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$repo/build-bench
work=
runs=3
songs=200
small=50

usage() {
    sed -n '2,18p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
    exit 2
}

while [ $# -gt 0 ]; do
    case $1 in
        --build) build=$2; shift 2 ;;
        --work) work=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --songs) songs=$2; shift 2 ;;
        --small) small=$2; shift 2 ;;
        *) usage ;;
    esac
done
mkdir -p "$build"
build=$(cd "$build" && pwd)

bash "$repo/scripts/install-deps.sh" --only time lame sox cmake >&2

build_log=$(mktemp)
{
    [ -f "$build/CMakeCache.txt" ] || cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$build" -j2 --target tapscribe
} >"$build_log" 2>&1 || { cat "$build_log" >&2; rm -f "$build_log"; exit 1; }
rm -f "$build_log"
tapscribe=$build/tapscribe

if [ -z "$work" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"
work=$(cd "$work" && pwd)

# The music: 3 s of pink noise under a rising tone in bursts of 4 a second, 3 s of a chord
# pulsed twice a second, repeated to 3 minutes; 192 kbit/s, as many songs are.
signal() {
    local scratch=$work/signal
    mkdir -p "$scratch"
    sox -n -r 44100 -c 2 "$scratch/a.wav" synth 3 pinknoise synth 3 sine mix 220-880 tremolo 4 90 vol 0.4
    sox -n -r 44100 -c 2 "$scratch/b.wav" synth 3 sine 330 sine mix 495 synth 3 square amod 2 vol 0.3
    sox "$scratch/a.wav" "$scratch/b.wav" "$scratch/part.wav"
    sox "$scratch/part.wav" "$scratch/song.wav" repeat 29
    lame --quiet --cbr -b 192 "$scratch/song.wav" "$work/song.mp3"
    rm -rf "$scratch"
}

# <songs> songs in <folders>/ and <archives>/: song i has the MP3 (its ID3v1 tag names it), a map
# of 1,000 notes over the 3 minutes and, one song in three, a second map of 1,500 notes; its
# PreviewTime is -1 (40 %) one song in four, otherwise between 20 and 140 s.
generate() {
    local count=$1 folders=$2 archives=$3 i folder
    mkdir -p "$folders" "$archives"
    for ((i = 0; i < count; i++)); do
        folder="$folders/$i Artist - Song $i"
        mkdir -p "$folder"
        { cat "$work/song.mp3"; printf 'TAG%-125s' "Song $i"; } >"$folder/audio.mp3"
    done
    awk -v folders="$folders" -v count="$count" '
      function map(path, i, version, notes,   beat, n, time, x) {
        beat = 400
        printf "osu file format v14\n\n[General]\nAudioFilename: audio.mp3\nAudioLeadIn: 0\n" > path
        printf "PreviewTime: %d\nMode: 3\n\n", (i % 4 == 0 ? -1 : 20000 + (i * 7919) % 120000) > path
        printf "[Metadata]\nTitle:Song %d\nArtist:Artist\nCreator:Mapper\nVersion:%s\n\n", i, version > path
        printf "[Difficulty]\nCircleSize:7\nOverallDifficulty:8\n\n[TimingPoints]\n0,%d,4,2,0,60,1,0\n\n", beat > path
        printf "[HitObjects]\n" > path
        time = 1000
        for (n = 0; n < notes; n++) {
          x = 36 + 73 * int(rand() * 7)
          time += int(170000 / notes)
          if (rand() < 0.1)
            printf "%d,192,%d,128,0,%d:0:0:0:0:\n", x, time, time + beat > path
          else
            printf "%d,192,%d,1,0,0:0:0:0:\n", x, time > path
        }
        close(path)
      }
      BEGIN {
        srand(7)
        for (i = 0; i < count; i++) {
          base = folders "/" i " Artist - Song " i "/Artist - Song " i " (Mapper) "
          map(base "[Normal].osu", i, "Normal", 1000)
          if (i % 3 == 0) map(base "[Hard].osu", i, "Hard", 1500)
        }
      }'
    for folder in "$folders"/*/; do
        (cd "$folder" && cmake -E tar cf "$archives/$(basename "$folder").osz" --format=zip -- *)
    done
}

# The first <count> songs of a library, as hard links: the same bytes, a smaller library.
subset() {
    local count=$1 from=$2 to=$3 i
    mkdir -p "$to"
    for ((i = 0; i < count; i++)); do
        cp -al "$from/$i Artist - Song $i"* "$to/"
    done
}

describe() {
    case $1 in
        osz) echo ".osz archives, --jobs 1" ;;
        osz-nopreview) echo ".osz archives, --jobs 1 --no-preview" ;;
        folders) echo "folders, --jobs 1" ;;
        folders-nopreview) echo "folders, --jobs 1 --no-preview" ;;
        osz-again) echo ".osz archives, --jobs 1, second run" ;;
        folders-again) echo "folders, --jobs 1, second run" ;;
        osz-2) echo ".osz archives, --jobs 2" ;;
        folders-2) echo "folders, --jobs 2" ;;
        small-osz) echo ".osz archives, --jobs 1" ;;
        small-osz-2) echo ".osz archives, --jobs 2" ;;
        small-folders) echo "folders, --jobs 1" ;;
        small-folders-2) echo "folders, --jobs 2" ;;
    esac
}

# The input, output and options of a run.
set_command() {
    local label=$1 library=$work
    case $label in small-*) library=$work/small ;; esac
    local input=$library/osz
    case $label in *folders*) input=$library/folders ;; esac
    local jobs=1
    case $label in *-2) jobs=2 ;; esac
    output=$work/out/${label%-again}
    command=("$tapscribe" "$input" "$output" --jobs "$jobs")
    case $label in *-nopreview) command+=(--no-preview) ;; esac
}

declare -A wall cpu peak
summaries=()
# shellcheck disable=SC2034 # wall and cpu are read through the namerefs of median_of
# One run; a first run starts from an empty output folder. Records the wall time, the
# processor time (user and system) and the maximum resident set size.
measure() {
    local label=$1 round=$2 status=0 start end user system kib
    set_command "$label"
    case $label in *-again) ;; *) rm -rf "$output" ;; esac
    start=$EPOCHREALTIME
    /usr/bin/time -f '%U %S %M' -o "$work/time" "${command[@]}" >/dev/null 2>"$work/stderr" || status=$?
    end=$EPOCHREALTIME
    if [ "$status" -ne 0 ]; then
        echo "$(describe "$label"): exit status $status" >&2
        tail -5 "$work/stderr" >&2
        exit 1
    fi
    read -r user system kib <"$work/time"
    wall[$label,$round]=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')
    cpu[$label,$round]=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')
    peak[$label,$round]=$kib
    [ "$round" -eq 0 ] && summaries+=("$(describe "$label")$([ "${label#small-}" != "$label" ] && echo ", $small songs"): $(grep -m1 ' songs\?: ' "$work/stderr")")
    return 0
}

median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
median_of() {
    local -n figure=$1
    local label=$2 values=() round
    for ((round = 0; round < runs; round++)); do values+=("${figure[$label,$round]}"); done
    median "${values[@]}"
}
largest_peak() {
    local label=$1 most=0 round
    for ((round = 0; round < runs; round++)); do
        ((peak[$label,$round] > most)) && most=${peak[$label,$round]}
    done
    echo "$most"
}

# Every output file with its inode and time: a file written again gets a new inode, as it is
# written beside and renamed.
stamps() {
    find "$1" -type f -exec stat -c '%n %i %Y' {} + | sort
}

echo "tapscribe $(git -C "$repo" describe --always --dirty 2>/dev/null || echo unknown), $(nproc) cores," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg) at start, $(date -u +%Y-%m-%d); $runs runs of each"
signal
generate "$songs" "$work/folders" "$work/osz"
subset "$small" "$work/folders" "$work/small/folders"
subset "$small" "$work/osz" "$work/small/osz"
maps=$(find "$work/folders" -name '*.osu' | wc -l)
echo "library: $songs songs, $maps maps, $(du -sm "$work/folders" | cut -f1) MB as folders," \
    "$(du -sm "$work/osz" | cut -f1) MB as .osz archives"
echo

# First runs, taking turns so that none always runs on another's leftovers: the last of each
# leaves its output for the second runs.
first=(osz osz-nopreview folders folders-nopreview)
for ((round = 0; round < runs; round++)); do
    for ((i = 0; i < ${#first[@]}; i++)); do
        measure "${first[(i + round) % ${#first[@]}]}" "$round"
    done
done
# Second runs, over the output of the last first run with previews.
rewritten=()
for label in osz folders; do
    stamps "$work/out/$label" >"$work/before"
    for ((round = 0; round < runs; round++)); do measure "$label-again" "$round"; done
    stamps "$work/out/$label" >"$work/after"
    cmp -s "$work/before" "$work/after" ||
        rewritten+=("$label: $(diff "$work/before" "$work/after" | grep -c '^>') files")
done
for label in osz-2 folders-2 small-osz small-osz-2 small-folders small-folders-2; do
    for ((round = 0; round < runs; round++)); do measure "$label" "$round"; done
done
rm -rf "$work/out"

echo "| library | command | wall s | CPU s | CPU ms per song | peak MB |"
echo "|---|---|---:|---:|---:|---:|"
for label in osz osz-nopreview folders folders-nopreview osz-again folders-again osz-2 folders-2 \
    small-osz small-osz-2 small-folders small-folders-2; do
    n=$songs
    case $label in small-*) n=$small ;; esac
    awk -v n="$n" -v what="$(describe "$label")" -v w="$(median_of wall "$label")" -v c="$(median_of cpu "$label")" \
        -v p="$(largest_peak "$label")" 'BEGIN {
        printf "| %d songs | %s | %.2f | %.2f | %.1f | %.1f |\n", n, what, w, c, 1000 * c / n, p / 1024 }'
done
echo
printf '%s\n' "${summaries[@]}"
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
echo

verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit ? "met" : "not met") }'; }
for form in osz folders; do
    cost=$(awk -v a="$(median_of cpu "$form")" -v b="$(median_of cpu "$form-nopreview")" -v n="$songs" \
        'BEGIN { printf "%.3f", (a - b) / n }')
    echo "goal: a preview costs at most 0.1 s of processor time per song ($(describe "$form")):" \
        "$cost s ($(verdict "$cost" 0.1))"
done
for form in osz folders; do
    w=$(awk -v a="$(median_of wall "$form-again")" -v b="$(median_of wall "$form")" 'BEGIN { printf "%.3f", a / b }')
    c=$(awk -v a="$(median_of cpu "$form-again")" -v b="$(median_of cpu "$form")" 'BEGIN { printf "%.3f", b ? a / b : 0 }')
    echo "goal: a second run takes at most a tenth of the first ($(describe "$form")): wall $w ($(verdict "$w" 0.1))," \
        "CPU $c ($(verdict "$c" 0.1))"
done
if [ ${#rewritten[@]} -eq 0 ]; then
    echo "goal: a second run rewrites no file: none rewritten (met)"
else
    echo "goal: a second run rewrites no file: rewritten ${rewritten[*]} (not met)"
fi
for pair in "osz small-osz" "osz-2 small-osz-2" "folders small-folders" "folders-2 small-folders-2"; do
    read -r large little <<<"$pair"
    growth=$(awk -v a="$(largest_peak "$large")" -v b="$(largest_peak "$little")" 'BEGIN { printf "%.2f", a / b }')
    echo "goal: peak memory does not grow with the library ($(describe "$large"), $songs songs over $small):" \
        "$growth ($(verdict "$growth" 1.2))"
done
