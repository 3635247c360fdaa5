#!/usr/bin/env bash
# The same output from the WebAssembly program under node as from the native one: every beatmap
# of the shared corpus (../shared/corpus beside the repository, when it is there), of examples/
# and of the golden cases, as .bms and as .bmson, then the song mode on an .osz archive and on a
# Songs folder made of the corpus, with one job and with the default. Every file written and
# its permissions, standard output, standard error and exit status must be equal, a preview
# clip in what it decodes to (tests/same-outputs.sh; its bytes may differ, and the run tells
# whether they did). Prints the time each program took, and the ratio, over the corpus maps and
# over the big map if one is given.
#
#   compare-wasm-with-native.sh <native tapscribe> <tapscribe.js> [big map .osu]
#
# Made by hand (scripts/build-wasm.sh builds tapscribe.js), not by ctest.
set -u
source_dir=$(cd "$(dirname "$0")/.." && pwd)
native=$(realpath "$1")
wasm=(node --no-experimental-fetch "$(realpath "$2")")
big=${3:+$(realpath "$3")}
source "$source_dir/tests/same-outputs.sh" || exit 1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
declare -A seconds=([native]=0 [wasm]=0)

# Runs one program in $scratch/<system>/files, with the streams and status beside them, and
# adds the time it took to seconds[<system>].
run() { # SYSTEM ARGUMENT...
  local system=$1 start end
  shift
  local program=("$native")
  [ "$system" = wasm ] && program=("${wasm[@]}")
  start=$(date +%s.%N)
  (cd "$scratch/$system/files" && "${program[@]}" "$@" >../stdout 2>../stderr </dev/null; echo $? >../status)
  end=$(date +%s.%N)
  seconds[$system]=$(echo "${seconds[$system]} + $end - $start" | bc)
}

# Both programs on copies of the input folder INPUT, then every file compared.
compare() { # NAME INPUT ARGUMENT...
  local name=$1 input=$2
  shift 2
  for system in native wasm; do
    rm -rf "${scratch:?}/$system" && mkdir -p "$scratch/$system" && cp -r "$input" "$scratch/$system/files"
    run "$system" "$@"
    # Each file's type and its owner's permissions: WebAssembly's C library has no umask of the
    # machine's, so the group's and others' may differ.
    (cd "$scratch/$system/files" && find . -printf '%M %p\n' | cut -c1-4,11- | sort) >"$scratch/$system/modes"
  done
  # Named before its lines, where it has any: those of its previews, or what differs.
  local report same=0
  report=$(same_outputs "$scratch/native" "$scratch/wasm") || same=1
  [ -n "$report" ] && printf '%s:\n%s\n' "$name" "$report"
  if [ $same != 0 ]; then
    echo "differs: $name"
    failures=$((failures + 1))
  fi
}

maps=()
corpus=$source_dir/../shared/corpus
[ -d "$corpus" ] && maps+=("$corpus"/*.osu)
maps+=("$source_dir"/examples/*.osu "$source_dir"/tests/golden/*/in/*.osu)
mkdir -p "$scratch/input"
for map in "${maps[@]}"; do
  [ -f "$map" ] || continue # a golden case's folder named like a map
  rm -f "$scratch/input"/*
  cp "$map" "$scratch/input/map.osu"
  for format in bms bmson; do
    compare "$map as .$format" "$scratch/input" map.osu "map.$format"
  done
done
echo "${#maps[@]} maps as .bms and .bmson: native ${seconds[native]} s, wasm ${seconds[wasm]} s"

# Songs: an archive alone, and a Songs folder holding the corpus maps as one song, the archive
# unpacked as another and the archive itself in a subfolder.
archives=()
[ -d "$corpus/songs" ] && archives=("$corpus"/songs/*.osz)
songs=$scratch/songs-input
mkdir -p "$songs/Songs/corpus" "$songs/Songs/packs"
[ -d "$corpus" ] && cp "$corpus"/*.osu "$songs/Songs/corpus/"
for archive in "${archives[@]}"; do
  name=$(basename "$archive" .osz)
  cp "$archive" "$songs/"
  cp "$archive" "$songs/Songs/packs/"
  mkdir -p "$songs/Songs/$name"
  (cd "$songs/Songs/$name" && cmake -E tar xf "$archive")
done
for archive in "${archives[@]}"; do
  compare "song $(basename "$archive")" "$songs" "$(basename "$archive")" out --jobs 1
done
compare "Songs folder, one job" "$songs" Songs out --jobs 1
compare "Songs folder as .bms, default jobs" "$songs" Songs out --format bms
compare "Songs folder in place, one job" "$songs" Songs --jobs 1
echo "songs: ${#archives[@]} archives, a Songs folder three ways"

if [ -n "$big" ]; then
  mkdir -p "$scratch/big"
  ln -s "$big" "$scratch/big/map.osu"
  for format in bms bmson; do
    seconds=([native]=0 [wasm]=0)
    compare "$big as .$format" "$scratch/big" map.osu "map.$format"
    echo "$(basename "$big") as .$format: native ${seconds[native]} s, wasm ${seconds[wasm]} s," \
      "ratio $(echo "scale=2; ${seconds[wasm]} / ${seconds[native]}" | bc)"
  done
fi
echo "$failures differ"
[ $failures -eq 0 ]
