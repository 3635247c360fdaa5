#!/usr/bin/env bash
# The preview clips that song mode makes: songs of a steady tone with short markers at known
# times (MP3 by lame, CBR with an Info tag, VBR with a Xing tag and CBR with none; Ogg; WAV,
# 16-bit and float; 44.1 and 48 kHz), each map's PreviewTime a little before a marker, or -1, or
# past the end, or too close to the end for 15 s; a song of two tracks and one with a preview of
# its own. Converted from folders (.bmson), from .osz archives (.bms) and in place, each chart
# must name its clip and each clip, decoded, must hold the markers at their times from the
# PreviewTime, last 15 s or to the track's end, and fade in and out. A second run must leave
# every clip as it is, and a map's new PreviewTime must make its clip again from there.
#
#   run.sh <tapscribe> [<cmake>]
# Exits 0 when every clip is right, 1 otherwise, 77 (skipped) when a tool cannot be installed.
set -u
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
program=$(realpath "$1")
cmake=${2:-cmake}
here=$(cd "$(dirname "$0")" && pwd)
# Debian's python, which has Debian's numpy, whatever python3 comes first on the path.
python=/usr/bin/python3
packages=(lame vorbis-tools sox python3 python3-numpy)

if ! bash "$here/../../scripts/install-deps.sh" --only "${packages[@]}" >&2 ||
  ! "$python" -c 'import numpy' 2>/dev/null; then
  echo "skipped: cannot install ${packages[*]}"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
failures=0

# convert <input> [<output>] [options]: the song mode, which must succeed without a warning.
convert() {
  "$program" "$@" >stdout 2>stderr </dev/null
  local status=$?
  if [ "$status" != 0 ] || ! grep -q ' 0 warnings$' stderr; then
    echo "FAIL: tapscribe $* exited $status: $(cat stderr)"
    exit 1
  fi
}

# stamps <folder>: every preview under it, with its inode and time: a file written again has a
# new inode, as it is written beside and renamed.
stamps() {
  find "$1" -name 'preview*.ogg' -exec stat -c '%n %i %Y' {} + | LC_ALL=C sort
}

"$python" "$here/previews.py" make "$scratch" || exit 1
mkdir -p src/osz
for song in src/folders/*/; do
  name=$(basename "$song")
  (cd "$song" && "$cmake" -E tar cf "$scratch/src/osz/$name.osz" --format=zip -- *) || exit 1
done
convert src/folders out/folders
convert src/osz out/osz --format bms
cp -r src/folders inplace
convert inplace
"$python" "$here/previews.py" measure "$scratch" folder=out/folders osz=out/osz "in place=inplace" ||
  failures=$((failures + 1))

stamps out/folders >before
stamps inplace >before-inplace
convert src/folders out/folders
convert inplace
stamps out/folders >after
stamps inplace >after-inplace
if ! diff before after >changes || ! diff before-inplace after-inplace >>changes; then
  echo "FAIL: a second run wrote previews again: $(cat changes)"
  failures=$((failures + 1))
fi

# A map's new PreviewTime: that clip alone is made again, from the new time.
"$python" "$here/previews.py" retime "$scratch" cbr-44k 14345 || exit 1
convert src/folders out/folders
stamps out/folders >retimed
changed=$(diff <(grep -v '^out/folders/cbr-44k/' before) <(grep -v '^out/folders/cbr-44k/' retimed))
if [ -n "$changed" ] || cmp -s <(grep '^out/folders/cbr-44k/' before) <(grep '^out/folders/cbr-44k/' retimed); then
  echo "FAIL: a new PreviewTime in cbr-44k made other clips, or not its own: $(diff before retimed)"
  failures=$((failures + 1))
fi
"$python" "$here/previews.py" measure "$scratch" retimed=out/folders || failures=$((failures + 1))
[ "$failures" = 0 ]
