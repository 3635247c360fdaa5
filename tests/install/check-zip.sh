#!/usr/bin/env bash
# The Windows package: cpack makes tapscribe-<version>-win64.zip holding the program, the
# README and the manual; the program imports system DLLs alone, and runs from the unpacked
# folder by itself.
#
#   check-zip.sh <cpack> <build dir> <objdump> <wine-run.sh> <wine prefix> <version>
set -u
cpack=$1 build=$2 objdump=$3 wine_run=$4 prefix=$5 version=$6

# shellcheck source=checks.sh
source "$(dirname "$0")/checks.sh"

name=tapscribe-$version-win64
(cd "$scratch" && "$cpack" -G ZIP --config "$build/CPackConfig.cmake" >/dev/null) || fail "cpack failed"
[ -f "$scratch/$name.zip" ] || { fail "no $name.zip"; exit 1; }
(cd "$scratch" && cmake -E tar xf "$name.zip")
listed=$(cd "$scratch/$name" && find . -type f | sort | tr '\n' ' ')
[ "$listed" = "./README.md ./tapscribe.exe ./tapscribe.txt " ] || fail "package holds: $listed"
grep -q $'^NAME\r$' "$scratch/$name/tapscribe.txt" || fail "the manual is not text with CR LF line ends"

# Only DLLs that every Windows has.
imports=$("$objdump" -p "$scratch/$name/tapscribe.exe" | sed -n 's/^\s*DLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
for dll in $imports; do
  case $dll in
    KERNEL32.DLL | MSVCRT.DLL | SHELL32.DLL | USER32.DLL | ADVAPI32.DLL) ;;
    # libmpg123's path helpers for Windows file names; part of Windows since 2000.
    SHLWAPI.DLL) ;;
    *) fail "imports $dll" ;;
  esac
done

version_line=$(cd "$scratch/$name" && "$wine_run" "$prefix" ./tapscribe.exe --version)
[ "$version_line" = $'tapscribe version v0.0.1-alpha\r' ] || fail "--version printed: $version_line"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package $name.zip: complete, runs alone"
