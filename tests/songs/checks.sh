# Sourced by the stranger scripts, after they set $scratch, $windows and $label as they go:
# how a case's run is checked.

fail() {
  echo "FAIL ($label): $*"
  failures=$((failures + 1))
}

# snapshot <root>: every file and folder under the root, with its type and contents.
snapshot() {
  (cd "$1" && find . -printf '%y %p\n' | LC_ALL=C sort && find . -type f -exec cksum {} + | LC_ALL=C sort)
}

# expect_err: standard error must be standard input exactly (on Windows with CR LF line ends).
expect_err() {
  if [ "$windows" = 1 ]; then perl -pe 's/\n/\r\n/'; else cat; fi >"$scratch/expected-err"
  diff -u --label expected "$scratch/expected-err" --label actual "$scratch/err" >"$scratch/diff" ||
    fail "standard error differs: $(cat "$scratch/diff")"
}

# expect_new <root> <before> <path>...: the root holds what it held before and exactly these new
# files, and every file it held is unchanged.
expect_new() {
  local root=$1 before=$2
  shift 2
  snapshot "$root" >"$scratch/after"
  diff <(grep '^f ' "$before" | cut -c3-) <(grep '^f ' "$scratch/after" | cut -c3-) | sed -n 's/^> //p' >"$scratch/added"
  diff <(printf '%s\n' "$@" | sed '/^$/d' | LC_ALL=C sort) <(LC_ALL=C sort "$scratch/added") >"$scratch/diff" ||
    fail "new files differ (< expected, > written): $(cat "$scratch/diff")"
  grep -v '^f \|^d ' "$before" | LC_ALL=C comm -23 - <(grep -v '^f \|^d ' "$scratch/after") >"$scratch/changed"
  [ -s "$scratch/changed" ] && fail "input files changed or went: $(cat "$scratch/changed")"
}
