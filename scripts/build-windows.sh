#!/usr/bin/env bash
# Builds tapscribe.exe for 64-bit Windows, here on Debian: cross-compiled with MinGW-w64,
# Boost.Program_options built from Debian's boost1.74 source package, zlib and minizip from
# Debian's zlib source package, libogg, libvorbis and libmpg123 from Debian's libogg, libvorbis
# and mpg123 source packages, everything linked in.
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
    *) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done

packages=(g++-mingw-w64-x86-64-posix cmake make dpkg-dev xz-utils googletest nlohmann-json3-dev groff-base
  libfast-float-dev libfmt-dev)
[ $test = 1 ] && packages+=(wine wine64)
bash scripts/install-deps.sh --only "${packages[@]}"

. scripts/debian-sources.sh

fetch_library_sources "$build"

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DTAPSCRIBE_BOOST_SOURCE="$(realpath "$build/boost-source")" -DTAPSCRIBE_ZLIB_SOURCE="$(realpath "$build/zlib-source")" \
  -DTAPSCRIBE_AUDIO_SOURCES="$(realpath "$build/audio-sources")" -DTAPSCRIBE_LINUX_PROGRAM="$linux_program" >/dev/null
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
