#!/usr/bin/env bash
# Builds tapscribe.exe for 64-bit Windows, here on Debian: cross-compiled with MinGW-w64,
# Boost.Program_options built from Debian's boost1.74 source package, zlib and minizip from
# Debian's zlib source package, everything linked in.
# Installs, with apt-get, whatever it needs and this machine lacks, and says so.
#
#   scripts/build-windows.sh [--test] [--linux-program PATH] [--build DIR]
#
#   --test                 also run the unit tests and the end-to-end cases under Wine
#   --linux-program PATH   a Linux tapscribe whose charts the tests compare with the .exe's
#   --build DIR            the build folder (default build-win in the repository)
#
# Leaves DIR/tapscribe.exe and the package DIR/tapscribe-<version>-win64.zip.
set -eu
cd "$(dirname "$0")/.."
build=build-win
test=0
linux_program=
while [ $# -gt 0 ]; do
  case $1 in
    --test) test=1; shift ;;
    --linux-program) linux_program=$(realpath "$2"); shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done

packages=(g++-mingw-w64-x86-64-posix cmake make dpkg-dev xz-utils googletest nlohmann-json3-dev groff-base)
[ $test = 1 ] && packages+=(wine wine64)
bash scripts/install-deps.sh --only "${packages[@]}"

# apt-get source needs a deb-src entry. Where there is none, one is added for each Debian
# archive that the machine's deb entries name (Debian's own format, or the one-line one).
add_deb_src() {
  local list=/etc/apt/sources.list.d/tapscribe-deb-src
  echo "Adding $list.*: the source packages of the machine's Debian archives"
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && [ "$file" != "$list.sources" ] || continue
    awk -v RS= -v ORS='\n\n' '/(^|\n)Types:[^\n]*deb/ && /URIs:[^\n]*debian/ {
      sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file"
  done > "$list.new"
  mv "$list.new" "$list.sources"
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -n '/debian/s/^deb /deb-src /p' > "$list.list"
  apt-get update -qq
}

# A Debian source package unpacked into DIR, once per build folder: fetched only while DIR
# lacks the file FILE that shows it is there.
fetch_source() { # PACKAGE DIR FILE
  local package=$1 dir=$2 download=$2-download release
  [ -f "$dir/$3" ] && return
  if ! apt-get source --print-uris "$package" >/dev/null 2>&1; then
    add_deb_src
  fi
  echo "Fetching Debian's $package source package"
  # The newest version the archives list; where its files cannot be had (a mirror of the
  # security archive may list an update whose files it lacks), the release's own.
  release=$(. /etc/os-release && echo "$VERSION_CODENAME")
  get_source "$download" -qq "$package" >/dev/null 2>&1 ||
    get_source "$download" -qq "$package/$release" >/dev/null 2>&1 ||
    get_source "$download" "$package/$release"
  rm -rf "$dir"
  mv "$download"/*/ "$dir"
  rm -rf "$download"
}
# apt-get source, with these arguments, into a new folder DIR.
get_source() { # DIR ARGUMENT...
  local download=$1
  shift
  rm -rf "$download" && mkdir -p "$download" && (cd "$download" && apt-get source "$@")
}

# Boost's sources, for Boost.Program_options.
boost=$build/boost-source
fetch_source boost1.74 "$boost" libs/program_options/src/cmdline.cpp
# zlib's, with minizip in contrib/, for the zip reader.
zlib=$build/zlib-source
fetch_source zlib "$zlib" contrib/minizip/unzip.c

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DTAPSCRIBE_BOOST_SOURCE="$(realpath "$boost")" -DTAPSCRIBE_ZLIB_SOURCE="$(realpath "$zlib")" \
  -DTAPSCRIBE_LINUX_PROGRAM="$linux_program" >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G ZIP >/dev/null)
echo "Built $build/tapscribe.exe and $(ls "$build"/tapscribe-*-win64.zip)"
if [ $test = 1 ]; then
  status=0
  # A test process under Wine now and then dies at start with no output (seen once in CI, not
  # reproducible); a real fault fails all three tries.
  ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --repeat until-pass:3 || status=$?
  # Wine's server would otherwise stay a minute after the last test.
  WINEPREFIX="$(realpath "$build")/wine-prefix" wineserver --kill 2>/dev/null || true
  exit $status
fi
