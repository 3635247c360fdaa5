#!/usr/bin/env bash
# Runs the program on hostile beatmaps of about 70 MB each and prints the wall time and the
# peak memory of every run, as .bms and as .bmson, with its exit status and error line. A measurement to read by
# hand, not a test. Usage: fuzz/measure-hostile.sh <tapscribe program> [work folder]
set -eu
program=$(realpath "$1")
work=${2:-$(mktemp -d)}
mkdir -p "$work"
cd "$work"
size=70000000
header='osu file format v14\n\n[General]\nAudioFilename: song.ogg\n\n[Difficulty]\nCircleSize:7\n\n'

# Lines from the awk program until the file holds $size bytes.
fill() { # <file> <awk body printing line i>
  { printf "$header"; cat; awk -v size="$size" "BEGIN { n = 0; for (i = 0; n < size; ++i) { line = $2; print line; n += length(line) + 1 } }"; } > "$1"
}

printf '[TimingPoints]\n0,500,4,1,0,100,1,0\n\n[HitObjects]\n' |
  fill distinct-key-sounds.osu '"36,192," (i % 1000000) ",1,0,0:0:0:0:sound" i ".wav"'
printf '[HitObjects]\n36,192,0,1,0,0:0:0:0:\n\n[TimingPoints]\n' |
  fill distinct-tempos.osu 'i ",1" (i % 100000) "." (i % 7) ",4,1,0,100,1,0"'
printf '[TimingPoints]\n0,500,4,1,0,100,1,0\n\n[HitObjects]\n' |
  fill key-notes.osu '((i * 37) % 448) ",192," int(i / 2) ",1,0,0:0:0:0:kick.wav"'
printf '[TimingPoints]\n0,500,4,1,0,100,1,0\n\n[Events]\n' |
  fill sounds-in-one-slot.osu '"Sample,0,0,\"a.wav\",100"'
printf '[TimingPoints]\n0,500,4,1,0,100,1,0\n\n[Events]\n' |
  fill distinct-videos.osu '"Video," i ",\"v" i ".avi\""'
printf '' | fill section-headers.osu '(i % 2 ? "[HitObjects]" : "[Colours]")'
head -c "$size" /dev/zero | tr '\0' a > one-line.osu

# bmson has no id limits, so inputs that stop a .bms run early go all the way through it.
for format in bms bmson; do
  for input in distinct-key-sounds distinct-tempos key-notes sounds-in-one-slot distinct-videos section-headers one-line; do
    status=0
    /usr/bin/time -q -f '%e s %M KB' -o time.txt "$program" "$input.osu" "$input.$format" > /dev/null 2> error.txt || status=$?
    printf '%-6s %-20s %4s MB  status %s  %s  %s\n' "$format" "$input" "$(( $(stat -c %s "$input.osu") / 1000000 ))" \
      "$status" "$(cat time.txt)" "$(sed -e 's/^tapscribe: \[Error\] //' -e 's/^in .*): //' error.txt)"
    [ -f "$input.$format" ] && printf '%27s output %s MB\n' '' "$(( $(stat -c %s "$input.$format") / 1000000 ))"
    rm -f "$input.$format"
  done
done
