#!/bin/sh
# Converts every .osu under a folder into a .bms beside it, on all cores.
#
#   convert-library.sh <folder>
#
# A map that fails does not stop the others: its path is printed on standard error beside
# tapscribe's own error line ("<path>: tapscribe: [Error] ..."), and the exit status is then
# 123 (from xargs). Progress lines are not shown. Paths are passed as arguments, never as
# script text, so blanks, quotes and any other characters in them are safe.
set -eu
if [ $# -ne 1 ]; then
  echo "usage: $0 <folder>" >&2
  exit 2
fi
folder=$1
case $folder in -*) folder=./$folder ;; esac

# One sh for every 16 maps rather than for each: starting it costs as much as a conversion.
find "$folder" -type f -name '*.osu' -print0 |
  xargs -0 -P "$(nproc)" -n 16 sh -c 'status=0; for map; do err=$(tapscribe "$map" 2>&1 >/dev/null) || { printf "%s: %s\n" "$map" "${err:-exit status $?}" >&2; status=1; }; done; exit $status' sh
