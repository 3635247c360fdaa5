#!/usr/bin/env bash
# Song mode on audio as a stranger may make it: each file once made a decoder crash, spin, take
# gigabytes, print, or give up early. Each case is a song in/S (or in/S.osz) whose map plays the
# file, run four ways (to a folder, named and found inside in/; in place, named and found) with
# one job and four, inside a scratch root: what it prints, its exit status, that the chart
# converts and names the preview only where one was made, that it wrote only what it should
# and changed no input, and that it stays within 60 s and (where /usr/bin/time is) 100 MB.
#
#   run-audio-strangers.sh <tapscribe> <cmake>
# With SONGS_WINDOWS=1 the program is a Windows one under Wine, which ends the lines it prints
# with CR LF. Skips (77) without python3, which makes the files.
set -u
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") cmake=$2
windows=${SONGS_WINDOWS:-0}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/beatmap.sh" && source "$here/checks.sh" || exit 1
command -v python3 >/dev/null || { echo "skipped: needs python3"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
make_audio() { python3 "$here/make-hostile-audio.py" "$@" || exit 1; }
timer=
# Wine's own memory is not the program's: measured on the build machine's program alone.
[ -x /usr/bin/time ] && [ "$windows" != 1 ] && timer=/usr/bin/time

# run <root> <arguments>...: runs the program in the root, bounded; it must succeed (the song's
# chart converts whatever its audio) and print nothing on standard output. Standard error is
# left in $scratch/err.
run() {
  local root=$1
  shift
  local measure=()
  [ -n "$timer" ] && measure=("$timer" -f %M -o "$scratch/memory")
  (cd "$root" && "${measure[@]}" timeout 60 "$program" "$@" >"$scratch/stdout" 2>"$scratch/err" </dev/null)
  local status=$?
  [ "$status" = 0 ] || fail "exit status $status: $(head -c 600 "$scratch/err")"
  [ -s "$scratch/stdout" ] && fail "standard output: $(head -c 300 "$scratch/stdout")"
  if [ -n "$timer" ]; then
    local kilobytes
    kilobytes=$(tail -n 1 "$scratch/memory")
    [ "$kilobytes" -lt 102400 ] || fail "peak memory $kilobytes kB"
  fi
}

# The last granule of an Ogg file: its samples, for a clip.
last_granule() {
  python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(); i=d.rindex(b"OggS"); print(struct.unpack("<q", d[i+6:i+14])[0])' "$1"
}

# A real Ogg Vorbis link to start a chain with, needing no encoder here: tapscribe's own preview
# of a song whose audio is a WAV of an 8 kHz tone.
first_link() {
  rm -rf "$scratch/seed" && mkdir -p "$scratch/seed/S"
  python3 - "$scratch/seed/S/audio.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(1); out.setsampwidth(2); out.setframerate(8000)
    out.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(n * 0.3))) for n in range(8000 * 40)))
PY
  beatmap 3 4 | sed 's/AudioFilename: audio.mp3/AudioFilename: audio.wav/; s/sb\\hit.wav//' >"$scratch/seed/S/a.osu"
  (cd "$scratch/seed" && "$program" S >/dev/null 2>&1) && cp "$scratch/seed/S/preview.ogg" "$scratch/link.ogg" || exit 1
}

# check <audio> <reason> [warning]: the song in start/ (in/S or in/S.osz) four ways, with one
# job and four. reason: the warning's, or empty where the preview is made; check_clip <preview>
# then checks the clip. warning: one more that the song gives before it.
check_clip() { :; }
check() {
  local audio=$1 reason=$2 jobs arguments output song copied also="" more=0
  song=in/S && [ -f start/in/S.osz ] && song=in/S.osz
  [ -n "${3:-}" ] && also="tapscribe: [Warning] $song: $3
" && more=1
  for jobs in 1 4; do
    for arguments in "$song out" "in out" "$song" "in"; do
      rm -rf root && cp -a start root
      snapshot root >before
      read -ra words <<<"$arguments"
      run root "${words[@]}" --jobs $jobs
      output=./in/S && copied="0 files" && [ "${words[1]:-}" = out ] && output=./out/S
      local written=("$output/a.bmson")
      if [ "$output" = ./out/S ]; then
        written+=("$output/$audio") && copied="1 file"
      elif [ "$song" = in/S.osz ]; then
        written+=("$output/$audio") && copied="1 file"
      fi
      if [ -n "$reason" ]; then
        expect_new root before "${written[@]}"
        expect_err <<EOF
tapscribe: [Warning] $song: a.osu: missing file bg.jpg
${also}tapscribe: [Warning] $song: no preview of $audio: $reason
tapscribe: 1 song: 1 chart written, 0 maps of other modes skipped, 0 failed, $copied copied, $((2 + more)) warnings
EOF
        grep -q preview "root/$output/a.bmson" && fail "the chart names a preview that was not made"
      else
        expect_new root before "${written[@]}" "$output/preview.ogg"
        expect_err <<EOF
tapscribe: [Warning] $song: a.osu: missing file bg.jpg
${also}tapscribe: 1 song: 1 chart written, 0 maps of other modes skipped, 0 failed, $copied copied, 1 preview made, $((1 + more)) warning$([ $more = 0 ] || echo s)
EOF
        grep -q '"preview_music": *"preview.ogg"' "root/$output/a.bmson" || fail "the chart does not name its preview"
        check_clip "root/$output/preview.ogg"
      fi
    done
  done
}

# song <audio> <kind> [archive]: start/in/S playing a hostile file of that kind, or the same zipped
# as start/in/S.osz.
song() {
  rm -rf start && mkdir -p start/in/S
  make_audio "$2" "start/in/S/$1" "${@:4}"
  beatmap 3 4 | sed "s/AudioFilename: audio.mp3/AudioFilename: $1/; s/sb\\\\hit.wav//" >start/in/S/a.osu
  if [ "${3:-}" = archive ]; then
    (cd start/in/S && "$cmake" -E tar cf ../S.osz --format=zip -- *) && rm -r start/in/S || exit 1
  fi
}

cd "$scratch" || exit 1
first_link

# A chain of 30,000 tiny links after a real one: libvorbisfile's open recursed once a link and
# overflowed its stack, and in an archive each of its seeks back inflated the member again. The
# first link alone is decoded; the chain is never searched.
for placement in folder archive; do
  label=ogg-chain-of-30000-links-$placement
  song audio.ogg ogg-chain $placement "$scratch/link.ogg"
  # The link is a clip of ours, 15 s long: its clip runs from 40 % to its end, 9 s.
  check_clip() { [ "$(last_granule "$1")" = 72000 ] || fail "the clip holds $(last_granule "$1") samples, not 9 s at 8 kHz"; }
  check audio.ogg ""
done
check_clip() { :; }

# Headers that asked libvorbis for gigabytes, and one of megabytes held twice.
label=ogg-codebooks-of-8-million-entries
song audio.ogg ogg-codebooks
check audio.ogg "the Ogg Vorbis headers are damaged"
label=ogg-comment-of-2-mib
song audio.ogg ogg-comment archive
check audio.ogg "an Ogg Vorbis header too large to read"

# A LIST chunk of 0xFFFFFFF8 bytes, on which libsndfile spun for ever.
label=wav-list-chunk-past-the-end
song audio.wav wav-list
check audio.wav "a WAV chunk runs past the end of the file"

# Not WAV, though RIFF: libsndfile's HTK parser printed on standard output.
label=riff-of-another-kind
song audio.wav riff-htk
check audio.wav "not a WAV file"

# MP3 frames in a WAV, named .mp3: libsndfile's MPEG reader printed mpg123's notes on stderr.
# libmpg123 reads them quietly, the WAV's chunks and all; the copy, not an MP3 file, is told.
label=mp3-in-a-wav
song audio.mp3 wav-mp3
check_clip() { [ "$(last_granule "$1")" = 27648 ] || fail "the clip holds $(last_granule "$1") samples, not 60 % of 40 frames"; }
check audio.mp3 "" "file audio.mp3 is not an MP3: used as it is"
check_clip() { :; }

# One frame's rate bits changed at 30 s of 60: the clip, from 24 s, ended there. It plays on.
label=mp3-frame-of-another-rate
song audio.mp3 mp3-damaged
check_clip() { [ "$(last_granule "$1")" = 661500 ] || fail "the clip holds $(last_granule "$1") samples, not 15 s at 44.1 kHz"; }
check audio.mp3 ""

# Free format (no bit rate in the headers), which mpg123's own program plays.
label=mp3-free-format
song audio.mp3 mp3-free archive
check audio.mp3 ""

[ "$failures" = 0 ] && echo "all audio stranger cases pass"
[ "$failures" = 0 ]
