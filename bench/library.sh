#!/usr/bin/env bash
# Library benchmark: song mode in place (tapscribe SONGS) against the shell loop
# scripts/library/convert-library.sh, and against the floor program over the same bytes.
#
#   bench/library.sh [--build DIR] [--work DIR] [--runs N] [--sizes "500 2000 8000"] [--compare N]
#
# Builds tapscribe and the floor in a Release build folder (default: build-bench in the
# repository) and generates a library of 7-key maps per size in the work folder (default: a new
# temporary folder, removed afterwards). At every size song mode runs as .bms with the default jobs
# and with --jobs 1, and as .bmson; at the --compare size (default 2000) the shell loop and the
# floor run too. The commands take turns, N runs each (default 3), each on a library without
# charts. Prints a Markdown table of medians (wall time, maps per second, CPU time, peak memory,
# speed-up over the loop, CPU time over the floor's) and one line per goal. MB are 2^20 bytes.
set -euo pipefail
export LC_ALL=C

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$repo/build-bench
work=
runs=3
sizes="500 2000 8000"
compare=2000

usage() {
    sed -n '2,13p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
    exit 2
}

while [ $# -gt 0 ]; do
    case $1 in
        --build) build=$2; shift 2 ;;
        --work) work=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --sizes) sizes=$2; shift 2 ;;
        --compare) compare=$2; shift 2 ;;
        *) usage ;;
    esac
done
mkdir -p "$build"
build=$(cd "$build" && pwd)
case " $sizes " in *" $compare "*) ;; *) sizes="$sizes $compare" ;; esac

if [ ! -x /usr/bin/time ]; then
    echo "Installing /usr/bin/time (Debian package time)..." >&2
    apt-get install -y -qq time >/dev/null 2>&1 || { apt-get update -qq && apt-get install -y -qq time >/dev/null; }
fi

# The floor is a benchmark target: a build folder configured without them gets them switched on.
build_log=$(mktemp)
{
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAPSCRIBE_BENCH=ON -DTAPSCRIBE_TESTS=OFF
    elif ! grep -q '^TAPSCRIBE_BENCH:BOOL=ON' "$build/CMakeCache.txt"; then
        cmake -S "$repo" -B "$build" -DTAPSCRIBE_BENCH=ON
    fi
    cmake --build "$build" -j2 --target tapscribe tapscribe_bench_floor
} >"$build_log" 2>&1 || { cat "$build_log" >&2; rm -f "$build_log"; exit 1; }
rm -f "$build_log"
tapscribe=$build/tapscribe
floor=$build/bench/tapscribe_bench_floor

if [ -z "$work" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/bin"
# The loop calls "tapscribe" from PATH, as an installed one would be.
ln -sf "$tapscribe" "$work/bin/tapscribe"
export PATH="$work/bin:$PATH"
# Song mode writes every .bms for players; the loop must ask for the same charts, so it runs
# scripts/library/convert-library.sh with --for-players added to its one tapscribe call (a
# wrapper program would add a start-up of its own to every map).
loop_call='tapscribe "$map" 2>&1'
grep -qF "$loop_call" "$repo/scripts/library/convert-library.sh" ||
    { echo "scripts/library/convert-library.sh no longer calls $loop_call" >&2; exit 1; }
sed "s/tapscribe \"\$map\" 2>&1/tapscribe \"\$map\" --for-players 2>\&1/" \
    "$repo/scripts/library/convert-library.sh" >"$work/convert-library.sh"

# A library of <maps> maps in <folder>: ten maps a folder, as beatmap sets hold several
# difficulties, beside the song's audio and background picture; folder and file names with
# blanks, quotes and non-ASCII letters; maps 333 and 666 broken (an unknown key). Each map has
# two uninherited timing points (the second changes the tempo), an inherited one, and 600 to
# 1,500 notes on the seven columns, one in ten a hold. The same count always gives the same bytes.
generate() {
    local maps=$1 library=$2 set name
    for ((set = 0; set < (maps + 9) / 10; set++)); do
        case $((set % 4)) in
            0) name="$set Artist - Song (Mapper)" ;;
            1) name="$set it's \"quoted\" [Remix]" ;;
            2) name="$set 日本語の曲 ♪ – Ünïcödé" ;;
            3) name="$set plain_$set" ;;
        esac
        mkdir -p "$library/$name"
        printf 'ID3' >"$library/$name/audio.mp3"
        printf 'JFIF' >"$library/$name/bg.jpg"
        echo "$name"
    done >"$work/sets"
    awk -v library="$library" -v maps="$maps" -v sets="$work/sets" '
      BEGIN {
        srand(7)
        while ((getline line < sets) > 0) set[count++] = line
        for (i = 0; i < maps; i++) {
          path = library "/" set[int(i / 10)] "/Map " i " [" (i % 2 ? "Hard" : "Normal") "].osu"
          beat = 300 + int(rand() * 300)
          notes = 600 + int(rand() * 900)
          printf "osu file format v14\n\n[General]\nAudioFilename: audio.mp3\nAudioLeadIn: 0\n" > path
          if (i == 333 || i == 666) printf "NotAKey: 1\n" > path
          printf "Mode: 3\n\n[Metadata]\nTitle:Song %d\nArtist:Artist\nCreator:Mapper\nVersion:Map %d\n\n", i, i > path
          printf "[Difficulty]\nCircleSize:7\nOverallDifficulty:8\n\n[Events]\n0,0,\"bg.jpg\",0,0\n\n" > path
          printf "[TimingPoints]\n0,%d,4,2,0,60,1,0\n", beat > path
          printf "%d,-50,4,2,0,60,0,0\n", beat * 64 > path
          printf "%d,%d,4,2,0,60,1,0\n\n[HitObjects]\n", beat * 128, beat * 3 / 4 > path
          time = beat
          for (n = 0; n < notes; n++) {
            x = 36 + 73 * int(rand() * 7)
            time += int(beat / 4) * (1 + int(rand() * 2))
            if (rand() < 0.1)
              printf "%d,192,%d,128,0,%d:0:0:0:0:\n", x, time, time + beat > path
            else
              printf "%d,192,%d,1,0,0:0:0:0:\n", x, time > path
          }
          close(path)
        }
      }'
}

describe() {
    case $1 in
        loop) echo "shell loop (convert-library.sh), .bms" ;;
        song) echo "song mode, .bms, default jobs" ;;
        song1) echo "song mode, .bms, --jobs 1" ;;
        bmson) echo "song mode, .bmson, default jobs" ;;
        parse) echo "floor: parse the .osu bytes" ;;
        floor) echo "floor: parse, write the .bms bytes" ;;
    esac
}

# The command of a run and the exit status it must end with: the loop ends with 123 (from
# xargs) and song mode with 1 when a broken map is in the library.
set_command() {
    case $1 in
        loop) command=(bash "$work/convert-library.sh" "$library"); expected=$((broken ? 123 : 0)) ;;
        song) command=("$tapscribe" "$library" --format bms); expected=$((broken ? 1 : 0)) ;;
        song1) command=("$tapscribe" "$library" --format bms --jobs 1); expected=$((broken ? 1 : 0)) ;;
        bmson) command=("$tapscribe" "$library"); expected=$((broken ? 1 : 0)) ;;
        parse) command=("$floor" "$work/library.osu" "$work/floor.out" 0); expected=0 ;;
        floor) command=("$floor" "$work/library.osu" "$work/floor.out" "$chart_bytes"); expected=0 ;;
    esac
}

remove_charts() {
    find "$library" \( -name '*.bms' -o -name '*.bmson' \) -delete
}

charts_digest() {
    (cd "$library" && find . -name '*.bms' -print0 | sort -z | xargs -0 md5sum | md5sum)
}

# One run on a library without charts; records the wall time, the CPU time (user and system,
# of every process of the run) and the maximum resident set size of its largest process.
declare -A wall cpu peak
# shellcheck disable=SC2034 # wall and cpu are read through the namerefs of median_of and median_ratio
measure() {
    local label=$1 round=$2 status=0 start end timing
    set_command "$label"
    remove_charts
    start=$EPOCHREALTIME
    /usr/bin/time -f '%U %S %M' -o "$work/time" "${command[@]}" >/dev/null 2>"$work/stderr" || status=$?
    end=$EPOCHREALTIME
    if [ "$status" -ne "$expected" ]; then
        echo "$(describe "$label"): exit status $status, expected $expected" >&2
        tail -5 "$work/stderr" >&2
        exit 1
    fi
    # After a failed command /usr/bin/time puts a line of its own before the figures.
    timing=$(tail -1 "$work/time")
    read -r user system kib <<<"$timing"
    wall[$label,$round]=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')
    cpu[$label,$round]=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')
    peak[$label,$round]=$kib
}

median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# The median over the rounds of a figure of one label, or of a ratio of two labels' figures
# taken in the same round.
median_of() {
    local -n figure=$1
    local label=$2 values=() round
    for ((round = 0; round < runs; round++)); do values+=("${figure[$label,$round]}"); done
    median "${values[@]}"
}
median_ratio() {
    local -n figure=$1
    local over=$2 under=$3 values=() round
    for ((round = 0; round < runs; round++)); do
        values+=("$(awk -v a="${figure[$over,$round]}" -v b="${figure[$under,$round]}" 'BEGIN { print a / b }')")
    done
    printf %.2f "$(median "${values[@]}")"
}
largest_peak() {
    local label=$1 most=0 round
    for ((round = 0; round < runs; round++)); do
        ((peak[$label,$round] > most)) && most=${peak[$label,$round]}
    done
    echo "$most"
}

# The load average tells whether other work shared the cores while this ran.
echo "tapscribe $(git -C "$repo" describe --always --dirty 2>/dev/null || echo unknown), $(nproc) cores," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg) at start, $(date -u +%Y-%m-%d); $runs runs of each"
echo

declare -A song_peak
rows=()
notes=()
# shellcheck disable=SC2086 # the sizes are a list of words
for maps in $(printf '%s\n' $sizes | sort -n); do
    library=$work/Songs-$maps
    generate "$maps" "$library"
    broken=$(awk -v maps="$maps" 'BEGIN { print (maps > 333) + (maps > 666) }')
    osu_mb=$(find "$library" -name '*.osu' -printf '%s\n' | awk '{ s += $1 } END { printf "%.1f", s / 1048576 }')

    # A first run warms the page cache; its charts are those the loop must write too, and its
    # summary line goes with the figures.
    set_command song
    "${command[@]}" 2>"$work/stderr" >/dev/null || true
    summary=$(grep -m1 ' songs\?: ' "$work/stderr")
    notes+=("$maps maps: $summary")
    labels=(song song1 bmson)
    if [ "$maps" -eq "$compare" ]; then
        song_digest=$(charts_digest)
        chart_bytes=$(find "$library" -name '*.bms' -printf '%s\n' | awk '{ s += $1 } END { print s }')
        find "$library" -name '*.osu' -print0 | sort -z | xargs -0 cat >"$work/library.osu"
        labels=(loop song song1 bmson parse floor)
    fi

    # The commands take turns, each round starting with the next one, so that none always runs
    # on another's leftovers.
    for ((round = 0; round < runs; round++)); do
        for ((i = 0; i < ${#labels[@]}; i++)); do
            label=${labels[(i + round) % ${#labels[@]}]}
            measure "$label" "$round"
            if [ "$label" = loop ] && [ -n "${song_digest:-}" ]; then
                [ "$(charts_digest)" = "$song_digest" ] ||
                    { echo "the loop's charts differ from song mode's" >&2; exit 1; }
                song_digest=
            fi
        done
    done
    remove_charts
    rm -rf "$library" "$work/library.osu" "$work/floor.out"

    for label in "${labels[@]}"; do
        w=$(median_of wall "$label")
        c=$(median_of cpu "$label")
        p=$(largest_peak "$label")
        speedup='' over_parse='' over_floor=
        if [ "$maps" -eq "$compare" ]; then
            speedup=$(median_ratio wall loop "$label")
            over_parse=$(median_ratio cpu "$label" parse)
            over_floor=$(median_ratio cpu "$label" floor)
        fi
        [ "$label" = song ] && song_peak[$maps]=$p
        [ "$label" = song ] && [ "$maps" -eq "$compare" ] && {
            goal_speedup=$speedup
            goal_parse=$over_parse
        }
        rows+=("$(awk -v n="$maps" -v mb="$osu_mb" -v what="$(describe "$label")" -v w="$w" -v c="$c" -v p="$p" \
            -v s="$speedup" -v op="$over_parse" -v of="$over_floor" 'BEGIN {
            printf "| %d | %.1f | %s | %.2f | %.0f | %.2f | %.0f | %.1f | %s | %s | %s |", n, mb, what, w, n / w, c,
                n / c, p / 1024, s, op, of }')")
    done
    notes+=("load average $(cut -d' ' -f1-3 /proc/loadavg) after $maps maps")
done

echo "| maps | .osu MB | command | wall s | maps/s | CPU s | maps per CPU s | peak MB | speed-up over the loop | CPU / parse | CPU / parse and write |"
echo "|---:|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|"
printf '%s\n' "${rows[@]}"
echo
printf '%s\n' "${notes[@]}"
echo
verdict() { awk -v v="$1" -v limit="$2" -v at_least="${3:-}" 'BEGIN {
    print ((at_least ? v >= limit : v <= limit) ? "met" : "not met") }'; }
smallest=$(printf '%s\n' "${!song_peak[@]}" | sort -n | head -1)
largest=$(printf '%s\n' "${!song_peak[@]}" | sort -n | tail -1)
growth=$(awk -v a="${song_peak[$largest]}" -v b="${song_peak[$smallest]}" 'BEGIN { printf "%.2f", a / b }')
echo "goal: song mode (.bms, default jobs) at least 10x as fast as the loop at $compare maps:" \
    "$goal_speedup ($(verdict "$goal_speedup" 10 at_least))"
echo "goal: song mode's peak memory at $largest maps over that at $smallest maps within 1.2:" \
    "$growth ($(verdict "$growth" 1.2))"
echo "song mode's CPU time over the floor's parse of the same bytes: $goal_parse"
