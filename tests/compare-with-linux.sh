#!/usr/bin/env bash
# The same chart on both systems: every beatmap of the shared corpus (../shared/corpus beside
# the repository, when it is there), of examples/ and of the golden cases is converted, as .bms
# and as .bmson, by the Linux program and by the Windows one under Wine; then a map with its
# audio beside it, with --preview. Chart, standard output, standard error and exit status must
# be equal, but for the Windows program's CR LF where Linux writes LF, and the preview clip in
# what it decodes to (tests/same-outputs.sh; its bytes may differ, and the run tells whether
# they did).
#
#   compare-with-linux.sh <source dir> <Linux tapscribe> <emulator...> <tapscribe.exe>
# Exits 77 (skipped) when no Linux program is named.
set -u
source_dir=$1 linux=$2
shift 2
windows=("$@")
if [ -z "$linux" ]; then
  echo "skipped: no Linux program to compare with (configure with -DTAPSCRIBE_LINUX_PROGRAM=...)"
  exit 77
fi

source "$source_dir/tests/same-outputs.sh" || exit 1
source "$source_dir/tests/songs/beatmap.sh" || exit 1

maps=()
corpus=$source_dir/../shared/corpus
[ -d "$corpus" ] && maps+=("$corpus"/*.osu)
maps+=("$source_dir"/examples/*.osu "$source_dir"/tests/golden/*/in/*.osu)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
# compare <name> <format> <input file>... -- <argument>...: both programs on copies of the
# input files, the first named map.osu, with map.<format> as output and the arguments after it.
compare() {
  local name=$1 format=$2 system
  shift 2
  local inputs=()
  while [ "$1" != -- ]; do
    inputs+=("$1")
    shift
  done
  shift
  for system in linux windows; do
    rm -rf "${scratch:?}/$system" && mkdir -p "$scratch/$system"
    cp "${inputs[0]}" "$scratch/$system/map.osu"
    [ ${#inputs[@]} -gt 1 ] && cp "${inputs[@]:1}" "$scratch/$system/"
  done
  (cd "$scratch/linux" && "$linux" map.osu "map.$format" "$@" >stdout 2>stderr; echo $? >status)
  (cd "$scratch/windows" && "${windows[@]}" map.osu "map.$format" "$@" >stdout 2>stderr; echo $? >status)
  perl -pi -e 's/\n/\r\n/' "$scratch/linux/stdout" "$scratch/linux/stderr"
  [ -f "$scratch/linux/map.$format" ] && perl -pi -e 's/\n/\r\n/' "$scratch/linux/map.$format"
  # Named before its lines, where it has any: those of its previews, or what differs.
  local report same=0
  report=$(same_outputs "$scratch/linux" "$scratch/windows") || same=1
  [ -n "$report" ] && printf '%s:\n%s\n' "$name" "$report"
  if [ $same != 0 ]; then
    echo "differs: $name"
    failures=$((failures + 1))
  fi
}

for map in "${maps[@]}"; do
  for format in bms bmson; do
    compare "$map as .$format" $format "$map" --
  done
done
echo "${#maps[@]} maps converted on both systems as .bms and as .bmson, $failures differ"

# The preview clip of one map's song, an MP3 beside it.
beatmap 3 4 >"$scratch/preview-map.osu"
mp3 >"$scratch/audio.mp3"
for format in bms bmson; do
  players=()
  [ $format = bms ] && players=(--for-players) # a .bms of the map's 4 keys
  compare "a map with --preview as .$format" $format "$scratch/preview-map.osu" "$scratch/audio.mp3" -- \
    --preview "${players[@]}"
  if [ ! -f "$scratch/linux/map.$format" ] || [ ! -f "$scratch/linux/preview.ogg" ]; then
    echo "differs: a map with --preview as .$format: the Linux program wrote no chart or no preview"
    failures=$((failures + 1))
  fi
done
echo "and a map with --preview as .bms and as .bmson: $failures differ in all"
[ $failures -eq 0 ]
