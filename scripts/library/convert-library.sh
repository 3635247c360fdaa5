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

find "$folder" -type f -name '*.osu' -print0 |
  xargs -0 -P "$(nproc)" -n 1 sh -c 'err=$(tapscribe "$1" 2>&1 >/dev/null) || { printf "%s: %s\n" "$1" "${err:-exit status $?}" >&2; exit 1; }' sh
