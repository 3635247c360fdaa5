#!/usr/bin/env bash
# Runs one golden case: the program on the case's files, every output compared byte for byte.
#
# A case is a folder:
#   args      one argument a line; @WORK@ stands for the absolute path of the working folder
#   in/       files copied into a fresh working folder, the current folder of the run
#   expect/   the files that the run creates or changes, as they must be afterwards; every
#             other file must be left exactly as in/ had it, and nothing else may appear
#   stdout, stderr, status   what the run must print and return (missing: empty, empty, 0)
#   setup     optional shell lines run just before the program (ulimit, chmod, ...); a large
#             input it makes goes to the folder $SCRATCH, which args name @SCRATCH@, so that
#             the working folder holds only what the program leaves there
#   variants  optional: more cases on the same in/, one a row: a name, then the arguments
#             that follow those of args, separated by blanks. Run as
#             `run-golden.sh <program> <case> <name>`, such a case expects the files of
#             variants.d/<name>/ (expect/, and stdout, stderr, status where they differ from
#             the case's own)
# With GOLDEN_ACCEPT=1 the case's expectations are rewritten from the run; read the diff
# before committing it.
# With GOLDEN_WINDOWS=1 the program is a Windows one under Wine: it is given the folders as
# Wine's drive Z: names them, and it writes texts with CR LF line ends where the case has LF.
set -u
program=$1
case_dir=$(cd "$2" && pwd)
variant=${3:-}
name=$(basename "$case_dir")
expect_dir=$case_dir
if [ -n "$variant" ]; then
  name=$name-$variant
  expect_dir=$case_dir/variants.d/$variant
fi

work=$(mktemp -d)
reference=$(mktemp -d)
actual=$(mktemp -d)
scratch=$(mktemp -d)
texts=$(mktemp -d)
trap 'chmod -R u+rwX "$work" 2>/dev/null; rm -rf "$work" "$reference" "$actual" "$scratch" "$texts"' EXIT

# Where the expected texts are read from: the case's folders, or on Windows copies of them
# with CR LF line ends.
case_texts=$case_dir
expect_texts=$expect_dir
drive=
if [ "${GOLDEN_WINDOWS:-0}" = 1 ]; then
  if [ "${GOLDEN_ACCEPT:-0}" = 1 ]; then
    echo "golden $name: the expectations are the Linux program's; accept them from a Linux build"
    exit 1
  fi
  drive=Z:
  case_texts=$texts/case
  expect_texts=$texts/variant
  for pair in "$case_dir:$case_texts" "$expect_dir:$expect_texts"; do
    mkdir -p "${pair#*:}"
    for text in stdout stderr status expect; do
      [ -e "${pair%%:*}/$text" ] && cp -a "${pair%%:*}/$text" "${pair#*:}/"
    done
  done
  find "$texts" -type f ! -name status -exec perl -pi -e 's/\n/\r\n/' {} +
fi

# Where a stream's expectation is: the variant's own, else the case's; none means empty.
expected_file() {
  if [ -f "$expect_texts/$1" ]; then echo "$expect_texts/$1"
  elif [ -f "$case_texts/$1" ]; then echo "$case_texts/$1"
  else echo /dev/null
  fi
}

[ -d "$case_dir/in" ] && cp -a "$case_dir/in/." "$work/"
args=()
if [ -f "$case_dir/args" ]; then
  while IFS= read -r line || [ -n "$line" ]; do
    line=${line//@WORK@/$drive$work}
    args+=("${line//@SCRATCH@/$drive$scratch}")
  done < "$case_dir/args"
fi
if [ -n "$variant" ]; then
  row=$(awk -v name="$variant" '$1 == name { found = 1; print } END { exit !found }' "$case_dir/variants") ||
    { echo "golden $name: no row $variant in $case_dir/variants"; exit 1; }
  read -r -a words <<< "$row"
  for word in "${words[@]:1}"; do
    word=${word//@WORK@/$drive$work}
    args+=("${word//@SCRATCH@/$drive$scratch}")
  done
fi

(
  cd "$work" || exit 99
  export SCRATCH=$scratch
  if [ -f "$case_dir/setup" ]; then
    # shellcheck disable=SC1091
    source "$case_dir/setup"
  fi
  exec "$program" "${args[@]}" >"$actual/stdout" 2>"$actual/stderr" </dev/null
)
echo $? > "$actual/status"
for stream in stdout stderr; do
  sed -i -e "s|$drive$scratch|@SCRATCH@|g" -e "s|$drive$work|@WORK@|g" "$actual/$stream"
done

if [ "${GOLDEN_ACCEPT:-0}" = 1 ]; then
  if [ -z "$variant" ]; then
    for stream in stdout stderr status; do cp "$actual/$stream" "$case_dir/$stream"; done
    [ -s "$case_dir/stdout" ] || rm -f "$case_dir/stdout"
    [ -s "$case_dir/stderr" ] || rm -f "$case_dir/stderr"
  else
    mkdir -p "$expect_dir"
    for stream in stdout stderr status; do
      rm -f "$expect_dir/$stream"
      cmp -s "$(expected_file "$stream")" "$actual/$stream" || cp "$actual/$stream" "$expect_dir/$stream"
    done
  fi
  rm -rf "$expect_dir/expect"
  (cd "$work" && find . -type f) | while IFS= read -r file; do
    if [ ! -f "$case_dir/in/$file" ] || ! cmp -s "$case_dir/in/$file" "$work/$file"; then
      mkdir -p "$(dirname "$expect_dir/expect/$file")"
      cp "$work/$file" "$expect_dir/expect/$file"
    fi
  done
  echo "golden $name: expectations rewritten"
  exit 0
fi

failed=0
for stream in stdout stderr; do
  expected=$(expected_file "$stream")
  if ! cmp -s "$expected" "$actual/$stream"; then
    echo "golden $name: $stream differs"
    diff -u --label expected "$expected" --label actual "$actual/$stream" | head -n 20
    failed=1
  fi
done
expected_status=$(cat "$(expected_file status)")
expected_status=${expected_status:-0}
actual_status=$(cat "$actual/status")
if [ "$expected_status" != "$actual_status" ]; then
  echo "golden $name: exit status $actual_status, expected $expected_status"
  failed=1
fi

[ -d "$case_dir/in" ] && cp -a "$case_dir/in/." "$reference/"
[ -d "$expect_texts/expect" ] && cp -a "$expect_texts/expect/." "$reference/"
if ! diff -r "$reference" "$work" > "$actual/files.diff"; then
  echo "golden $name: files differ"
  sed -e "s|$reference|expected|g" -e "s|$work|actual|g" "$actual/files.diff" | head -n 20
  failed=1
fi
exit $failed
