#!/usr/bin/env bash
# Song mode under an address-space limit that cannot hold the jobs asked for, as batch systems
# set one: threads that cannot start and memory that runs out are lines of the program's own,
# the exit status is 0 or 1, and no temporary file is left. Each limit is tried with many jobs.
#
#   address-limit.sh <tapscribe> [sanitized]
# A sanitized program reserves terabytes of shadow memory, which no limit allows: skipped.
set -u
program=$1
[ "${2:-}" = ON ] && { echo "skipped: the sanitizers need more address space than any limit"; exit 77; }
source "$(dirname "$0")/songs/beatmap.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for song in $(seq 24); do
  mkdir -p "$work/in/$song/sb"
  beatmap 3 4 >"$work/in/$song/map [4K].osu"
  mp3 >"$work/in/$song/audio.mp3"
  printf 'RIFF hit' >"$work/in/$song/sb/hit.wav"
done
failures=0
for limit in 150000 250000 400000; do
  rm -rf "$work/out"
  (ulimit -v "$limit" && exec "$program" "$work/in" "$work/out" --jobs 48 >"$work/stdout" 2>"$work/stderr")
  status=$?
  label="limit $limit KiB"
  case $status in 0 | 1) ;; *) echo "FAIL ($label): exit status $status"; failures=$((failures + 1)) ;; esac
  [ -s "$work/stdout" ] && { echo "FAIL ($label): standard output: $(head -c 200 "$work/stdout")"; failures=$((failures + 1)); }
  strange=$(grep -v '^tapscribe: ' "$work/stderr")
  [ -z "$strange" ] || { echo "FAIL ($label): lines not the program's own: $strange"; failures=$((failures + 1)); }
  [ "$status" = 1 ] && ! grep -q '^tapscribe: \[Error\] ' "$work/stderr" &&
    { echo "FAIL ($label): failed without an error line"; failures=$((failures + 1)); }
  left=$(find "$work/out" -name '.tapscribe-*' 2>/dev/null)
  [ -z "$left" ] || { echo "FAIL ($label): left behind: $left"; failures=$((failures + 1)); }
done
[ $failures -eq 0 ] || exit 1
echo "runs under address-space limits: clean lines, nothing left behind"
