#!/usr/bin/env bash
# Runs two tapscribe programs on the same inputs and options and compares every run: the files
# it leaves in its working folder (names, modes and bytes), its standard output and error and
# its exit status. For proving that a restructuring changed no output: build the commit before
# it and the one after, and every run must be equal.
#
#   compare-programs.sh OLD_PROGRAM NEW_PROGRAM [--quick]
#
# Inputs: every .osu of the shared corpus (../shared/corpus beside the repository), of
# fuzz/corpus/convert and fuzz/corpus/reader, of examples/ and of the golden cases' in/, each
# under a set of options as .bms and as .bmson, and with --stars; songs (the corpus's .osz
# archives and a Songs folder made here) to a folder and in place; and every golden case's own
# arguments. --quick takes only the first few: one beatmap of each source, fewer song runs and
# golden cases.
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

# Runs go in groups: queue adds one to the group, run_group runs them all, first with the old
# program and then with the new, each in a working folder of its own (its current folder,
# N/w under the side's folder) with a scratch folder of its own, and compares the two sides
# with one diff. Few processes a run, since starting one is most of the time taken here.
queued_labels=()
queued_args=()

# queue <label> <argument>...: in the arguments @WORK@ and @SCRATCH@ name the run's folders;
# in the texts they are put back, so both sides print alike.
queue() {
  local quoted
  queued_labels+=("$1")
  shift
  printf -v quoted '%q ' "$@"
  queued_args+=("$quoted")
}

# run_group <prepare> [setup]: <prepare> is given the old side's folder and the number of runs,
# and puts each run's input in N/w; the new side gets a copy. [setup] is a file sourced just
# before the program, as in the golden cases.
run_group() {
  local prepare=$1 setup=${2:-} n=${#queued_args[@]} i side program w s arg args status line kind
  local -A what=()
  rm -rf "${root:?}/old" "$root/new" "$root/old-scratch" "$root/new-scratch" 2>/dev/null || {
    chmod -R u+rwX "$root"
    rm -rf "${root:?}/old" "$root/new" "$root/old-scratch" "$root/new-scratch"
  }
  local dirs=()
  for ((i = 1; i <= n; ++i)); do
    dirs+=("$root/old/$i/w" "$root/old-scratch/$i" "$root/new-scratch/$i")
  done
  mkdir -p "${dirs[@]}"
  $prepare "$root/old" "$n"
  cp -a "$root/old" "$root/new"

  for side in old new; do
    program=$old
    [ $side = new ] && program=$new
    for ((i = 1; i <= n; ++i)); do
      # The sides' names are alike in length, so that a path printed by both differs in no
      # other way; the scratch folders are outside the sides' folders, compared whole below.
      w=$root/$side/$i/w s=$root/$side-scratch/$i
      eval "args=(${queued_args[i - 1]})"
      for ((arg = 0; arg < ${#args[@]}; ++arg)); do
        args[arg]=${args[arg]//@WORK@/$w}
        args[arg]=${args[arg]//@SCRATCH@/$s}
      done
      status=0
      if [ -z "$setup" ]; then
        (cd "$w" && exec "$program" "${args[@]}" >"$w/../stdout" 2>"$w/../stderr" </dev/null) || status=$?
      else
        (
          cd "$w"
          export SCRATCH=$s
          # shellcheck disable=SC1090
          source "$setup"
          exec "$program" "${args[@]}" >"$w/../stdout" 2>"$w/../stderr" </dev/null
        ) || status=$?
      fi
      echo "$status" >"$w/../status"
    done
    sed -i -e "s|$root/$side-scratch/[0-9]*|@SCRATCH@|g" -e "s|$root/$side/[0-9]*/w|@WORK@|g" \
      "$root/$side"/*/stdout "$root/$side"/*/stderr
    # Names, kinds and modes; the diff below compares the bytes.
    find "$root/$side" -mindepth 1 -printf '%P %y %m %l\n' | LC_ALL=C sort >"$root/$side.files"
  done

  local manifest_line='^[<>] ([0-9]+)/' diff_line='^(old|new)/([0-9]+)(/(stdout|stderr|status) )?'
  while IFS= read -r line; do
    if [[ $line =~ $manifest_line ]]; then
      what[${BASH_REMATCH[1]}]+=" files"
    fi
  done <<<"$(diff "$root/old.files" "$root/new.files")"
  while IFS= read -r line; do
    line=${line#* "$root"/}
    if [[ $line =~ $diff_line ]]; then
      kind=${BASH_REMATCH[4]:-files}
      what[${BASH_REMATCH[2]}]+=" $kind"
    elif [ -n "$line" ]; then
      echo "unexpected diff output: $line" >&2
      exit 2
    fi
  done <<<"$(diff -rq --no-dereference "$root/old" "$root/new" 2>&1)"

  for ((i = 1; i <= n; ++i)); do
    runs=$((runs + 1))
    [ -n "${what[$i]:-}" ] || continue
    differences=$((differences + 1))
    eval "args=(${queued_args[i - 1]})"
    kind=
    for line in files stdout stderr status; do
      [[ "${what[$i]} " != *" $line "* ]] || kind+=" $line"
    done
    echo "differs: ${queued_labels[i - 1]} [${args[*]}]:$kind"
    if [ -n "$keep" ]; then
      mkdir -p "$keep/$differences"
      printf '%s\n%s\n' "${queued_labels[i - 1]}" "${args[*]}" >"$keep/$differences/run"
      cp -a "$root/old/$i" "$keep/$differences/old"
      cp -a "$root/new/$i" "$keep/$differences/new"
    fi
  done
  queued_labels=()
  queued_args=()
}

# copy_to_all <file> <side folder> <number of runs>: the file into every run's folder, by one
# process.
copy_to_all() {
  local targets=() i
  for ((i = 1; i <= $3; ++i)); do targets+=("$2/$i/w/${1##*/}"); done
  tee "${targets[@]}" <"$1" >/dev/null
}

# --- Single beatmaps --------------------------------------------------------------------------

maps=()
firsts=() # the first beatmap of each source, for --quick
add_maps() { # <folder>: its .osu files, sorted
  [ -d "$1" ] || return 0
  local count=${#maps[@]}
  while IFS= read -r -d '' map; do maps+=("$map"); done < <(
    find "$1" -type f -name '*.osu' -print0 | LC_ALL=C sort -z)
  [ ${#maps[@]} = "$count" ] || firsts+=("${maps[count]}")
}
add_maps "$corpus"
add_maps "$repo/fuzz/corpus/convert"
add_maps "$repo/fuzz/corpus/reader"
add_maps "$repo/examples"
golden_maps=${#maps[@]}
for case_dir in "$repo"/tests/golden/*/; do
  add_maps "${case_dir}in"
done
firsts=("${firsts[@]:0:4}" "${maps[@]:golden_maps:1}")
# The Songs folder below takes its beatmaps from the whole list, whatever --quick keeps.
corpus_maps=()
converts=()
for map in "${maps[@]}"; do
  case $map in
  "$corpus"/*) corpus_maps+=("$map") ;;
  "$repo"/fuzz/corpus/convert/*) converts+=("$map") ;;
  esac
done
if [ $quick = 1 ]; then maps=("${firsts[@]}"); fi

map=
copy_map() { copy_to_all "$map" "$@"; }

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
      queue "$label" "$name" "out.$format" $options
    done
  done
  queue "$label" "$name" --stars
  run_group copy_map
done

# --- Songs ------------------------------------------------------------------------------------

archives=()
if [ -d "$corpus/songs" ]; then
  while IFS= read -r -d '' archive; do archives+=("$archive"); done < <(
    find "$corpus/songs" -type f -iname '*.osz' -print0 | LC_ALL=C sort -z)
fi

archive=
copy_archive() { copy_to_all "$archive" "$@"; }
for archive in "${archives[@]}"; do
  label=corpus/${archive#"$corpus"/}
  name=$(basename "$archive")
  for format in bmson bms; do
    for jobs in 1 3; do
      queue "$label" "$name" out --format $format --jobs $jobs
      if [ $quick = 1 ]; then break 2; fi
    done
    queue "$label" "$name" --format $format
  done
  run_group copy_archive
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

copy_songs() {
  local i
  for ((i = 1; i <= $2; ++i)); do cp -a "$songs" "$1/$i/w/"; done
}
for format in bmson bms; do
  for jobs in 1 3; do
    queue generated-Songs Songs out --format $format --jobs $jobs
  done
  queue generated-Songs Songs --format $format
  if [ $quick = 1 ]; then break; fi
done
queue generated-Songs Songs out --format bms --key-map 11 12 13 14 --jobs 2
run_group copy_songs

# --- The golden cases' own arguments ----------------------------------------------------------

case_dir=
copy_case() {
  local i
  [ -d "$case_dir/in" ] || return 0
  for ((i = 1; i <= $2; ++i)); do cp -a "$case_dir/in/." "$1/$i/w/"; done
}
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
  queue "$label" "${args[@]}"
  if [ -f "$case_dir/variants" ]; then
    while read -r -a words; do
      if [ ${#words[@]} = 0 ] || [ "${words[0]:0:1}" = '#' ]; then continue; fi
      queue "$label ${words[0]}" "${args[@]}" "${words[@]:1}"
    done <"$case_dir/variants"
  fi
  run_group copy_case "$setup"
done

echo "$runs runs, $differences differences"
[ $differences = 0 ]
