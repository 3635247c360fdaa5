#!/usr/bin/env bash
# Runs two tapscribe programs on the same inputs and options and compares every run: the files
# it leaves in its working folder (names, modes and bytes), its standard output and error and
# its exit status. For proving that a restructuring changed no output: build the commit before
# it and the one after, and every run must be equal.
#
#   compare-programs.sh OLD_PROGRAM NEW_PROGRAM [--quick]
#
# Inputs: every .osu of the shared corpus (../shared/corpus beside the repository), of
# fuzz/corpus/convert and fuzz/corpus/reader, of the golden cases' in/ and of examples/, each
# under a set of options as .bms and as .bmson, and with --stars; songs (the corpus's .osz
# archives and a Songs folder made here) to a folder and in place; and every golden case's own
# arguments. --quick takes only the first few of each.
# Prints one line per run that differs, then "N runs, M differences"; exits 1 if any differ.
# With COMPARE_KEEP=DIR the two sides of each differing run are kept under DIR.
set -eu

usage() {
  echo "usage: $0 OLD_PROGRAM NEW_PROGRAM [--quick]" >&2
  exit 2
}
if [ $# -lt 2 ] || [ $# -gt 3 ]; then usage; fi
quick=0
if [ $# = 3 ]; then
  [ "$3" = --quick ] || usage
  quick=1
fi
# Absolute, since each run starts in its own working folder.
old=$(realpath -e "$1")
new=$(realpath -e "$2")
repo=$(cd "$(dirname "$0")/.." && pwd)
corpus=$(realpath -m "$repo/../shared/corpus")
keep=${COMPARE_KEEP:-}

root=$(mktemp -d)
trap 'chmod -R u+rwX "$root" 2>/dev/null; rm -rf "$root"' EXIT
mkdir -p "$root/songs-src"

runs=0
differences=0

# run_case <label> <prepare> <setup file or ""> <argument>...: runs both programs, each in a
# fresh working folder w (its current folder) and with a fresh scratch folder. <prepare> is a
# command given the working folder, to fill it first; <setup> is sourced just before the
# program, as in the golden cases. In the arguments @WORK@ and @SCRATCH@ name those folders;
# in the texts they are put back, so both sides print alike.
run_case() {
  local label=$1 prepare=$2 setup=$3
  shift 3
  local side program w s arg args status line what=() files=0 stdout=0 stderr=0 exit_status=0
  for side in old new; do
    program=$old
    [ $side = new ] && program=$new
    # The sides' names are alike in length, so that a path printed by both differs in no other
    # way; the scratch folder is outside the side's, which is compared whole below.
    w=$root/$side/w s=$root/$side-scratch
    rm -rf "${root:?}/$side" "$s" 2>/dev/null || { chmod -R u+rwX "$root/$side" "$s"; rm -rf "${root:?}/$side" "$s"; }
    mkdir -p "$w" "$s"
    $prepare "$w"
    args=()
    for arg in "$@"; do
      arg=${arg//@WORK@/$w}
      args+=("${arg//@SCRATCH@/$s}")
    done
    status=0
    (
      cd "$w"
      export SCRATCH=$s
      # shellcheck disable=SC1090
      [ -z "$setup" ] || source "$setup"
      exec "$program" "${args[@]}" >"$root/$side/stdout" 2>"$root/$side/stderr" </dev/null
    ) || status=$?
    echo "$status" >"$root/$side/status"
    sed -i -e "s|$s|@SCRATCH@|g" -e "s|$w|@WORK@|g" "$root/$side/stdout" "$root/$side/stderr"
    # Names, kinds and modes; diff below compares the bytes.
    find "$w" -mindepth 1 -printf '%y %m %P -> %l\n' | LC_ALL=C sort >"$root/$side/files"
  done

  runs=$((runs + 1))
  while IFS= read -r line; do
    case $line in
    "Files $root/old/stdout and "*) stdout=1 ;;
    "Files $root/old/stderr and "*) stderr=1 ;;
    "Files $root/old/status and "*) exit_status=1 ;;
    ?*) files=1 ;;
    esac
  done <<<"$(diff -rq --no-dereference "$root/old" "$root/new" 2>&1)"
  [ $files = 0 ] || what+=(files)
  [ $stdout = 0 ] || what+=(stdout)
  [ $stderr = 0 ] || what+=(stderr)
  [ $exit_status = 0 ] || what+=(status)
  if [ ${#what[@]} -gt 0 ]; then
    differences=$((differences + 1))
    echo "differs: $label [$*]: ${what[*]}"
    if [ -n "$keep" ]; then
      mkdir -p "$keep/$differences"
      printf '%s\n%s\n' "$label" "$*" >"$keep/$differences/run"
      cp -a "$root/old" "$keep/$differences/old"
      cp -a "$root/new" "$keep/$differences/new"
    fi
  fi
  return 0
}

# --- Single beatmaps --------------------------------------------------------------------------

maps=()
add_maps() { # <folder> [find options]: its .osu files, sorted
  local folder=$1
  shift
  [ -d "$folder" ] || return 0
  while IFS= read -r -d '' map; do maps+=("$map"); done < <(
    find "$folder" "$@" -type f -name '*.osu' -print0 | LC_ALL=C sort -z)
}
add_maps "$corpus" -path "$corpus/songs" -prune -o
add_maps "$repo/fuzz/corpus/convert"
add_maps "$repo/fuzz/corpus/reader"
for case_dir in "$repo"/tests/golden/*/; do
  add_maps "${case_dir}in"
done
add_maps "$repo/examples"
# The Songs folder below takes its beatmaps from the whole list, whatever --quick keeps.
corpus_maps=()
converts=()
for map in "${maps[@]}"; do
  case $map in
  "$corpus"/*) corpus_maps+=("$map") ;;
  "$repo"/fuzz/corpus/convert/*) converts+=("$map") ;;
  esac
done
if [ $quick = 1 ]; then maps=("${maps[@]:0:4}"); fi

map=
copy_map() { cp "$map" "$1/"; }

option_sets=(
  ''
  '--key-map-default'
  '--key-map-o2mania'
  '--no-timing-points --bpm 150'
  '--no-inherited-timing-points'
  '--no-event-sounds --no-key-sounds'
  '--no-bga'
  '--max-grid-size 16 --offset 2'
  '--key-map 16 11 12 13 14 15 18 19 17'
  '--key-map 11 12 13 14'
  '--bpm 120 --meter 3 --no-timing-points'
  '--key-map 16 11 12 13 14 15 18 19 21'
)
for map in "${maps[@]}"; do
  case $map in
  "$corpus"/*) label=corpus/${map#"$corpus"/} ;;
  *) label=${map#"$repo"/} ;;
  esac
  name=$(basename "$map")
  for options in "${option_sets[@]}"; do
    for format in bms bmson; do
      # shellcheck disable=SC2086 # the options are words
      run_case "$label" copy_map '' "$name" "out.$format" $options
    done
  done
  run_case "$label" copy_map '' "$name" --stars
done

# --- Songs ------------------------------------------------------------------------------------

archives=()
if [ -d "$corpus/songs" ]; then
  while IFS= read -r -d '' archive; do archives+=("$archive"); done < <(
    find "$corpus/songs" -type f -iname '*.osz' -print0 | LC_ALL=C sort -z)
fi

archive=
copy_archive() { cp "$archive" "$1/"; }
for archive in "${archives[@]}"; do
  label=corpus/${archive#"$corpus"/}
  name=$(basename "$archive")
  for format in bmson bms; do
    for jobs in 1 3; do
      run_case "$label" copy_archive '' "$name" out --format $format --jobs $jobs
      if [ $quick = 1 ]; then break 2; fi
    done
    run_case "$label" copy_archive '' "$name" --format $format
  done
  if [ $quick = 1 ]; then break; fi
done

# A Songs folder: songs of a few corpus and fuzz beatmaps each with the audio file they name, one
# deeper in a pack, a song of other modes and a broken beatmap, and an archive.
songs=$root/songs-src/Songs
add_song() { # <folder> <beatmap>...
  local folder=$songs/$1 audio map
  shift
  mkdir -p "$folder"
  for map in "$@"; do
    [ -f "$map" ] || continue
    cp "$map" "$folder/"
    audio=$(grep -a -m1 '^AudioFilename:' "$map" | sed -e 's/^AudioFilename: *//' -e 's/\r$//') || true
    [ -z "$audio" ] || [ -e "$folder/$audio" ] || printf 'audio' >"$folder/$audio" 2>/dev/null || true
  done
}
add_song A "${corpus_maps[@]:4:3}"
add_song B "${corpus_maps[@]:0:3}"
add_song pack/C "${converts[@]:0:3}"
mkdir -p "$songs/Other"
other=$(grep -a -l -m1 '^Mode: *[012]' "${corpus_maps[@]}" /dev/null | head -n 1) || true
[ -z "$other" ] || cp "$other" "$songs/Other/"
printf '[General]\nNotAKey: 1\n' >"$songs/Other/broken.osu"
if [ ${#archives[@]} -gt 0 ]; then
  mkdir -p "$songs/packs"
  cp "${archives[0]}" "$songs/packs/"
fi

copy_songs() { cp -a "$songs" "$1/"; }
for format in bmson bms; do
  for jobs in 1 3; do
    run_case generated-Songs copy_songs '' Songs out --format $format --jobs $jobs
  done
  run_case generated-Songs copy_songs '' Songs --format $format
  if [ $quick = 1 ]; then break; fi
done
run_case generated-Songs copy_songs '' Songs out --format bms --key-map 11 12 13 14 --jobs 2

# --- The golden cases' own arguments ----------------------------------------------------------

case_dir=
copy_case() { [ ! -d "$case_dir/in" ] || cp -a "$case_dir/in/." "$1/"; }
golden_count=0
for case_dir in "$repo"/tests/golden/*/; do
  case_dir=${case_dir%/}
  if [ $quick = 1 ] && [ $golden_count -ge 4 ]; then break; fi
  golden_count=$((golden_count + 1))
  args=()
  if [ -f "$case_dir/args" ]; then
    while IFS= read -r line || [ -n "$line" ]; do args+=("$line"); done <"$case_dir/args"
  fi
  setup=
  [ -f "$case_dir/setup" ] && setup=$case_dir/setup
  label=${case_dir#"$repo"/}
  run_case "$label" copy_case "$setup" "${args[@]}"
  if [ -f "$case_dir/variants" ]; then
    while read -r -a words; do
      if [ ${#words[@]} = 0 ] || [ "${words[0]:0:1}" = '#' ]; then continue; fi
      run_case "$label ${words[0]}" copy_case "$setup" "${args[@]}" "${words[@]:1}"
    done <"$case_dir/variants"
  fi
done

echo "$runs runs, $differences differences"
[ $differences = 0 ]
