#!/usr/bin/env bash
# The same chart on both systems: every beatmap of the shared corpus (../shared/corpus beside
# the repository, when it is there), of examples/ and of the golden cases is converted, as .bms
# and as .bmson, by the Linux program and by the Windows one under Wine. Chart, standard
# output, standard error and exit status must be equal, but for the Windows program's CR LF
# where Linux writes LF.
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

maps=()
corpus=$source_dir/../shared/corpus
[ -d "$corpus" ] && maps+=("$corpus"/*.osu)
maps+=("$source_dir"/examples/*.osu "$source_dir"/tests/golden/*/in/*.osu)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
for map in "${maps[@]}"; do
  for format in bms bmson; do
    for system in linux windows; do
      mkdir -p "$scratch/$system"
      rm -f "$scratch/$system"/*
      cp "$map" "$scratch/$system/map.osu"
    done
    (cd "$scratch/linux" && "$linux" map.osu "map.$format" >stdout 2>stderr; echo $? >status)
    (cd "$scratch/windows" && "${windows[@]}" map.osu "map.$format" >stdout 2>stderr; echo $? >status)
    perl -pi -e 's/\n/\r\n/' "$scratch/linux/stdout" "$scratch/linux/stderr"
    [ -f "$scratch/linux/map.$format" ] && perl -pi -e 's/\n/\r\n/' "$scratch/linux/map.$format"
    if ! diff -r "$scratch/linux" "$scratch/windows" >/dev/null; then
      echo "differs: $map as .$format"
      diff -r "$scratch/linux" "$scratch/windows" | cat -A | head -n 10
      failures=$((failures + 1))
    fi
  done
done
echo "${#maps[@]} maps converted on both systems as .bms and as .bmson, $failures differ"
[ $failures -eq 0 ]
