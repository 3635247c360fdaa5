#!/usr/bin/env bash
# Builds tapscribe for WebAssembly with Debian's emscripten: the libraries, and tapscribe.js
# (with tapscribe.wasm), which node runs as the command line over the machine's files.
# Boost.Program_options, zlib with minizip, libogg, libvorbis and libmpg123 are built from
# Debian's source packages, as for Windows. Installs, with apt-get, whatever it needs and this
# machine lacks, and says so.
#
#   scripts/build-wasm.sh [--build DIR]
#
#   --build DIR   the build folder (default build-wasm in the repository)
#
# Run the program with: node --no-experimental-fetch DIR/tapscribe.js ARGUMENTS (node 18 and
# later would otherwise take the program for a web page, which fetches its .wasm).
set -eu
cd "$(dirname "$0")/.."
build=build-wasm
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    *) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done

bash scripts/install-deps.sh --only emscripten node-acorn nodejs cmake make dpkg-dev xz-utils \
  libfast-float-dev libfmt-dev
. scripts/debian-sources.sh
fetch_library_sources "$build"

# emscripten's optimiser loads acorn, which Debian installs as a node module of its own.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DTAPSCRIBE_BOOST_SOURCE="$(realpath "$build/boost-source")" -DTAPSCRIBE_ZLIB_SOURCE="$(realpath "$build/zlib-source")" \
  -DTAPSCRIBE_AUDIO_SOURCES="$(realpath "$build/audio-sources")" >/dev/null
cmake --build "$build" -j"$(nproc)"
echo "Built $build/tapscribe.js and $build/tapscribe.wasm"
