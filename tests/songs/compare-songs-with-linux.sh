#!/usr/bin/env bash
# The same song folders on both systems: an .osz archive in a folder named in Japanese, its
# beatmap naming its audio and a key sound in a subfolder in other letter cases than the
# archive's members, converted by the Linux program and by the Windows one under Wine, the
# same input in the same place. Every file written must be equal, the charts but for the
# Windows program's CR LF where Linux writes LF, the copied files exactly, each preview clip in
# what it decodes to (tests/same-outputs.sh; its bytes may differ, and the run tells whether
# they did); so must standard output, standard error (CR LF aside) and exit status.
#
#   compare-songs-with-linux.sh <Linux tapscribe> <cmake> <emulator...> <tapscribe.exe>
# Exits 77 (skipped) when no Linux program is named.
set -u
linux=$1 cmake=$2
shift 2
windows=("$@")
if [ -z "$linux" ]; then
  echo "skipped: no Linux program to compare with (configure with -DTAPSCRIBE_LINUX_PROGRAM=...)"
  exit 77
fi
source "$(dirname "$0")/beatmap.sh" || exit 1
source "$(dirname "$0")/../same-outputs.sh" || exit 1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1

# The song: a 4-key mania map, an osu!standard one, audio.mp3 and sb\hit.wav held as
# Audio.mp3 and SB/hit.wav, and another 4-key map that plays a tone, whose preview is sound for
# the encoder's float math (the MP3 is silence). Archived as 曲フォルダ/曲.osz, and as a song folder
# beside it.
mkdir -p song/SB input/曲フォルダ/フォルダの曲
beatmap 3 4 >"song/譜面 [4K].osu"
beatmap 0 4 >"song/譜面 [Std].osu"
beatmap 3 4 | sed 's/^AudioFilename: audio.mp3/AudioFilename: tone.wav/' >"song/譜面 [4K tone].osu"
# An encoder's tag frame, which a copy leaves out, and line ends, which it keeps.
{ mp3 tagged; printf '\n\r\n'; } >song/Audio.mp3
# 4 s of 440 Hz, 16-bit mono at 44.1 kHz.
perl -e '$n = 4 * 44100; print "RIFF", pack("V", 36 + 2 * $n), "WAVEfmt ", pack("VvvVVvv", 16, 1, 1, 44100, 88200, 2, 16),
  "data", pack("V", 2 * $n), pack("s<*", map { int(8000 * sin(2 * 3.14159265358979 * 440 * $_ / 44100)) } 0 .. $n - 1)' \
  >song/tone.wav
printf 'RIFF hit\n' >song/SB/hit.wav
(cd song && LC_ALL=C.UTF-8 "$cmake" -E tar cf ../input/曲フォルダ/曲.osz --format=zip -- *) || exit 1
cp -r song/. input/曲フォルダ/フォルダの曲/

# A run a row: a name, then the arguments, run in a copy of input/.
runs=(
  "archive-to-folder|曲フォルダ/曲.osz|out"
  "archive-beside-itself-as-bms|曲フォルダ/曲.osz|--format|bms|--key-map|11|12|13|14"
  "folder-to-folder-two-jobs|曲フォルダ|out|--jobs|2"
  "folder-in-place|曲フォルダ"
)
failures=0
for row in "${runs[@]}"; do
  IFS='|' read -r -a words <<<"$row"
  name=${words[0]}
  arguments=("${words[@]:1}")
  for system in linux windows; do
    rm -rf "$system" && mkdir -p "$system/streams" && cp -r input "$system/files"
  done
  (cd linux/files && "$linux" "${arguments[@]}" >../streams/stdout 2>../streams/stderr </dev/null
    echo $? >../streams/status)
  (cd windows/files && "${windows[@]}" "${arguments[@]}" >../streams/stdout 2>../streams/stderr </dev/null
    echo $? >../streams/status)
  charts=$(cd linux/files && find . -name '*.bms' -o -name '*.bmson' | wc -l)
  if [ "$charts" = 0 ]; then
    echo "differs: $name: the Linux program wrote no chart"
    cat linux/streams/stderr
    failures=$((failures + 1))
    continue
  fi
  find linux/streams linux/files \( -name stdout -o -name stderr -o -name '*.bms' -o -name '*.bmson' \) \
    -exec perl -pi -e 's/\n/\r\n/' {} +
  echo "$name:"
  if ! same_outputs linux windows; then
    echo "differs: $name"
    failures=$((failures + 1))
  fi
done
echo "${#runs[@]} song runs on both systems, $failures differ"
[ $failures -eq 0 ]
