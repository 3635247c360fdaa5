#!/usr/bin/env bash
# Runs the song-library command (scripts/library/convert-library.sh) on a small library whose
# paths hold blanks, quotes, shell syntax, non-ASCII letters and a line end, with one broken
# map among them. Every good map must be converted exactly as a single run converts it, and
# the broken one must be reported as "<path>: <tapscribe's own error line>" (one on which the
# program fails silently as "<path>: exit status <n>") without stopping the others.
#
#   check-library.sh <source dir> <built tapscribe>
set -u
source_dir=$1 built=$2

# shellcheck source=checks.sh
source "$(dirname "$0")/checks.sh"

# The command calls "tapscribe" from PATH, as a user's installed one would be. This one fails
# without a word, with status 3, on a map whose folder is "silent".
mkdir "$scratch/bin"
printf '#!/bin/sh\ncase $1 in */silent/*) exit 3 ;; esac\nexec "%s" "$@"\n' "$built" \
  >"$scratch/bin/tapscribe"
chmod +x "$scratch/bin/tapscribe"
export PATH="$scratch/bin:$PATH"

example=$source_dir/examples/seven-keys.osu
library=$scratch/Songs
good=(
  "$library/Artist - Song/Artist - Song (mapper) [7K Easy].osu"
  "$library/it's \"quoted\"/it's a \"map\".osu"
  "$library/日本語の曲 ♪/Ünïcödé – 難しい.osu"
  "$library/shell/\$(touch INJECTED) \`touch INJECTED\` ; *.osu"
  "$library/shell/-starts with a dash.osu"
  "$library/two
lines.osu"
)
broken="$library/broken map/bad 'one'.osu"
silent="$library/silent/fails silently.osu"
for map in "${good[@]}" "$silent"; do
  mkdir -p "$(dirname "$map")"
  cp "$example" "$map"
done
mkdir -p "$(dirname "$broken")"
printf 'osu file format v14\n\n[General]\nNotAKey: 1\n' >"$broken"

# What single runs give: the chart of the example, and the error line of the broken map.
mkdir "$scratch/reference"
cp "$example" "$scratch/reference/map.osu"
(cd "$scratch/reference" && tapscribe map.osu >/dev/null 2>&1) || fail "the example does not convert"
cp "$broken" "$scratch/reference/bad.osu"
error_line=$(cd "$scratch/reference" && tapscribe bad.osu 2>&1 >/dev/null)
[ -n "$error_line" ] || fail "the broken map converts"

(cd "$scratch" && bash "$source_dir/scripts/library/convert-library.sh" Songs >stdout 2>stderr)
status=$?

[ $status -eq 123 ] || fail "exit status $status, expected 123 (a map failed)"
[ ! -s "$scratch/stdout" ] || fail "the command printed on standard output: $(cat "$scratch/stdout")"
expected_stderr=$(printf '%s\n' "Songs/broken map/bad 'one'.osu: $error_line" \
  "Songs/silent/fails silently.osu: exit status 3" | LC_ALL=C sort)
[ "$(LC_ALL=C sort "$scratch/stderr")" = "$expected_stderr" ] ||
  fail "standard error is
$(cat "$scratch/stderr")
expected
$expected_stderr"
for map in "${good[@]}"; do
  cmp -s "${map%.osu}.bms" "$scratch/reference/map.bms" || fail "not converted as a single run does: $map"
done
[ ! -e "${broken%.osu}.bms" ] || fail "the broken map left a chart behind"
leftovers=$(find "$scratch" -name 'INJECTED' -o -name '.tapscribe-*')
[ -z "$leftovers" ] || fail "left behind: $leftovers"

[ $failures -eq 0 ] && echo "library: all checks passed"
[ $failures -eq 0 ]
