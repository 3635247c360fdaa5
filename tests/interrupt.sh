#!/usr/bin/env bash
# A run stopped by SIGTERM or SIGINT removes its temporary file and ends as the signal ends a
# process. The program waits on a beatmap that is a pipe nobody writes, its chart's temporary
# file already made beside the output, when the signal comes.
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
[ $failures -eq 0 ] || exit 1
echo "interrupted runs: nothing left behind"
