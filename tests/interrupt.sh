#!/usr/bin/env bash
# A run stopped by SIGTERM or SIGINT removes its temporary file and ends as the signal ends a
# process. The program waits on a beatmap that is a pipe nobody writes, its chart's temporary
# file already made beside the output, when the signal comes. Then song mode with four jobs,
# each writing files when signals come in twos and threes at once: none may be left behind.
#
#   interrupt.sh <tapscribe>
set -u -m # job control: a background job keeps SIGINT
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
failures=0
for signal in TERM INT; do
  work=$(mktemp -d)
  mkfifo "$work/in.osu"
  exec 3<>"$work/in.osu" # a writer that never writes: the program's read waits
  (cd "$work" && exec "$program" in.osu out.bms >/dev/null 2>&1) &
  pid=$!
  for _ in $(seq 2000); do
    compgen -G "$work/.tapscribe-*" >/dev/null && break
    sleep 0.01
  done
  kill -s "$signal" "$pid"
  wait "$pid"
  status=$?
  exec 3>&-
  expected=$((128 + $(kill -l "$signal")))
  [ "$status" = "$expected" ] || { echo "FAIL (SIG$signal): exit status $status, expected $expected"; failures=$((failures + 1)); }
  left=$(cd "$work" && ls -A | grep -v '^in.osu$')
  [ -z "$left" ] || { echo "FAIL (SIG$signal): left behind: $left"; failures=$((failures + 1)); }
  rm -rf "$work"
done

# A library whose songs each copy a 2 MB file: some job is always writing one.
library=$(mktemp -d)
source "$(dirname "$0")/songs/beatmap.sh"
for song in $(seq 40); do
  mkdir -p "$library/in/$song/sb"
  beatmap 3 4 >"$library/in/$song/map [4K].osu"
  mp3 >"$library/in/$song/audio.mp3"
  head -c 2000000 /dev/zero >"$library/in/$song/sb/hit.wav"
done
for try in $(seq 12); do
  rm -rf "$library/out"
  "$program" "$library/in" "$library/out" --jobs 4 >/dev/null 2>&1 &
  pid=$!
  sleep "0.0$((try % 8 + 1))"
  kill -s TERM "$pid" 2>/dev/null
  kill -s INT "$pid" 2>/dev/null
  kill -s TERM "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  case $status in 0 | 130 | 143) ;; *) echo "FAIL (signals, try $try): exit status $status"; failures=$((failures + 1)) ;; esac
  left=$(find "$library/out" -name '.tapscribe-*' 2>/dev/null)
  [ -z "$left" ] || { echo "FAIL (signals, try $try): left behind: $left"; failures=$((failures + 1)); }
done
rm -rf "$library"
[ $failures -eq 0 ] || exit 1
echo "interrupted runs: nothing left behind"
