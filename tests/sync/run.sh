#!/usr/bin/env bash
# What the players hear: songs of clicks at known times (WAV; MP3 by lame with an Info tag, a
# Xing tag and none; Ogg), each with an osu!mania map whose notes sit on the clicks as osu!
# sounds them, converted by the song mode from folders, from .osz archives and in place. Each
# copied song is then decoded as beatoraja (JLayer) and a browser (ffmpeg) decode it, each song
# converted in place as beatoraja decodes the file left there, and every click must sound within
# 1 ms of its chart note, as bmson and as .bms (whose maps put every click on a grid slot, so
# that only the song's placement can move a note). The source songs decoded as osu! does check
# the maps themselves.
# Copies are also decoded as Lunatic Vibes holds them, at the length FMOD guesses from the first
# frame's bit rate: whole, and at most one bit-rate step longer. The shared triangles song, read
# where it lies, is converted too and each player's decoding of its copy laid against osu!'s of
# the original: the lag found must be the one its chart makes up for (TAPSCRIBE_TRIANGLES: the
# archive, if it lies elsewhere).
#
#   run.sh <tapscribe>
# Exits 0 when every note is in time, 1 otherwise, 77 (skipped) when a tool cannot be installed.
set -u
if [ $# -ne 1 ]; then
  sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# Debian's python, which has Debian's numpy, whatever python3 comes first on the path.
python=/usr/bin/python3
jar=/usr/share/java/jl.jar
packages=(lame vorbis-tools ffmpeg python3 python3-numpy default-jdk-headless libjlayer-java)

if ! bash "$here/../../scripts/install-deps.sh" --only "${packages[@]}" >&2 ||
  ! "$python" -c 'import numpy' 2>/dev/null || [ ! -f "$jar" ]; then
  echo "skipped: cannot install ${packages[*]}"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1

# convert <input> [<output>]: the song mode, which must succeed.
convert() {
  "$program" "$@" >stdout 2>stderr </dev/null
  local status=$?
  if [ "$status" != 0 ]; then
    echo "FAIL: tapscribe $* exited $status: $(cat stderr)"
    exit 1
  fi
}

javac -cp "$jar" -d java "$here/JLayerDecode.java" || exit 1
"$python" "$here/sync.py" make "$scratch" || exit 1
convert src/folders out/folders
convert src/osz out/osz
cp -r src/folders inplace
convert inplace
convert src-bms/folders out/bms-folders --format bms
convert src-bms/osz out/bms-osz --format bms
cp -r src-bms/folders bms-inplace
convert bms-inplace --format bms
"$python" "$here/sync.py" measure "$scratch" "$jar:$scratch/java"
status=$?
triangles=${TAPSCRIBE_TRIANGLES:-"$here/../../../shared/corpus/songs/cYsmix - triangles.osz"}
if [ -f "$triangles" ]; then
  convert "$triangles" out/triangles
  "$python" "$here/sync.py" song "$triangles" out/triangles "$jar:$scratch/java" || status=1
else
  echo "triangles: $triangles not found, not checked"
fi
exit $status
