#!/usr/bin/env bash
# Installs tapscribe into a scratch root and checks what a user gets there.
#
#   check-install.sh prefix  <cmake> <cpack> <build dir> <source dir> <built tapscribe>
#   check-install.sh package <cmake> <cpack> <build dir> <source dir> <built tapscribe>
#
# prefix:  `cmake --install <build> --prefix <scratch>`.
# package: `cpack` builds the Debian package in a scratch folder, `dpkg-deb -x` unpacks it.
# Either way the installed program must convert the example exactly as the built one does,
# and the manual page and the bash completion must be in place and cover every option.
# Exit status 77 means skipped (no dpkg-deb for the package).
set -u
mode=$1 cmake=$2 cpack=$3 build=$4 source=$5 built=$6

# shellcheck source=checks.sh
source "$(dirname "$0")/checks.sh"

case $mode in
  prefix)
    "$cmake" --install "$build" --prefix "$scratch/root" >"$scratch/install.log" 2>&1 ||
      { cat "$scratch/install.log"; echo "FAIL: cmake --install"; exit 1; }
    root=$scratch/root
    ;;
  package)
    command -v dpkg-deb >/dev/null || { echo "dpkg-deb not found: package not checked"; exit 77; }
    (cd "$scratch" && "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package") \
      >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; echo "FAIL: cpack"; exit 1; }
    debs=("$scratch"/package/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack made no single .deb"; exit 1; }
    dpkg-deb -x "${debs[0]}" "$scratch/root" || { echo "FAIL: dpkg-deb -x"; exit 1; }
    root=$scratch/root/usr
    [ "$(dpkg-deb -f "${debs[0]}" Package)" = tapscribe ] || fail "package name"
    # The allocator is a shared library of its own (not in sanitizer builds).
    if ldd "$built" | grep -q libmimalloc; then
      dpkg-deb -f "${debs[0]}" Depends | grep -q 'libmimalloc' ||
        fail "Depends lacks the mimalloc runtime: $(dpkg-deb -f "${debs[0]}" Depends)"
    fi
    dpkg-deb -f "${debs[0]}" Maintainer | grep -q . || fail "no Maintainer"
    # Only the program, its manual page and its completion, all under /usr.
    unexpected=$(cd "$scratch/root" && find . -type f | grep -v -x -e ./usr/bin/tapscribe \
      -e ./usr/share/man/man1/tapscribe.1 -e ./usr/share/bash-completion/completions/tapscribe)
    [ -z "$unexpected" ] || fail "unexpected files in the package: $unexpected"
    ;;
  *)
    echo "unknown mode $mode"
    exit 2
    ;;
esac

program=$root/bin/tapscribe
manual=$root/share/man/man1/tapscribe.1
completion=$root/share/bash-completion/completions/tapscribe

# --- the program ---------------------------------------------------------------------------
[ -x "$program" ] || { echo "FAIL: $program is not an executable"; exit 1; }
[ "$("$program" --version)" = "tapscribe version v0.0.1-alpha" ] || fail "--version of the installed program"

mkdir "$scratch/installed" "$scratch/built"
cp "$source/examples/seven-keys.osu" "$scratch/installed/"
cp "$source/examples/seven-keys.osu" "$scratch/built/"
(cd "$scratch/installed" && "$program" seven-keys.osu >stdout 2>stderr)
status=$?
[ $status -eq 0 ] || fail "the installed program exited $status: $(cat "$scratch/installed/stderr")"
expected_stdout='Generating BPMs...
Generating WAVs...
Generating BMPs...
Generating notes...
Converting time to position...
Generating BMS beatmap...'
[ "$(cat "$scratch/installed/stdout")" = "$expected_stdout" ] ||
  fail "progress lines of the installed program: $(cat "$scratch/installed/stdout")"
[ ! -s "$scratch/installed/stderr" ] || fail "the installed program wrote to stderr"
(cd "$scratch/built" && "$built" seven-keys.osu >/dev/null 2>&1)
cmp -s "$scratch/installed/seven-keys.bms" "$scratch/built/seven-keys.bms" ||
  fail "the installed program's chart differs from the built program's"

# Option names as the help text lists them: "--name", and "-x" where there is a short form.
options=$("$program" --help | awk '/^  -/ { print $1; if ($2 == "[") print $3 }')
[ "$(echo "$options" | wc -l)" -ge 10 ] || fail "could not read the options from --help"

# --- the manual page -----------------------------------------------------------------------
if [ -f "$manual" ]; then
  for option in $options; do
    # roff writes a dash as "\-".
    grep -qF -- "${option//-/\\-}" "$manual" || fail "the manual page does not mention $option"
  done
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' FILES EXAMPLES; do
    grep -qxE "\.SH \"?$section\"?" "$manual" || fail "the manual page has no section $section"
  done
  if command -v man >/dev/null; then
    MANWIDTH=80 man --warnings -l "$manual" >"$scratch/man.txt" 2>"$scratch/man.err" ||
      fail "man -l failed"
    [ ! -s "$scratch/man.err" ] || fail "man -l warns: $(cat "$scratch/man.err")"
    grep -q '^EXIT STATUS' "$scratch/man.txt" || fail "man -l rendered no EXIT STATUS section"
  else
    echo "man not found: the manual page was not rendered"
  fi
else
  fail "no manual page at $manual"
fi

# --- the bash completion -------------------------------------------------------------------
if [ -f "$completion" ]; then
  offered=$(bash --norc --noprofile -c '
    source "$1" || exit 1
    COMP_WORDS=(tapscribe -); COMP_CWORD=1; _tapscribe
    printf "%s\n" "${COMPREPLY[@]}"' bash "$completion" | sort)
  listed=$(echo "$options" | sort)
  [ "$offered" = "$listed" ] || fail "completion of \"-\" offers
$offered
but the help text lists
$listed"
else
  fail "no bash completion at $completion"
fi

[ $failures -eq 0 ] && echo "install ($mode): all checks passed"
[ $failures -eq 0 ]
