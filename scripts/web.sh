#!/usr/bin/env bash
# Builds the web page (web/) with Debian's emscripten and serves it at http://127.0.0.1:8080/.
# Installs, with apt-get, whatever it needs and this machine lacks, and says so. Boost and zlib
# are compiled from Debian's source packages, as for Windows.
#
#   scripts/web.sh [--build-only] [--build DIR] [--port N]
#
#   --build-only   build the page into DIR/site and stop
#   --build DIR    the build folder (default build-web in the repository)
#   --port N       serve on this port (default 8080)
#
# DIR/site then holds everything the page needs: any static server can serve it, anywhere.
set -eu
cd "$(dirname "$0")/.."
build=build-web
serve=1
port=8080
while [ $# -gt 0 ]; do
  case $1 in
    --build-only) serve=0; shift ;;
    --build) build=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    *) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done

bash scripts/install-deps.sh --only emscripten node-acorn nodejs cmake make dpkg-dev xz-utils \
  libfast-float-dev libfmt-dev python3
# emscripten's optimiser finds Debian's acorn only there.
export NODE_PATH=/usr/share/nodejs

. scripts/debian-sources.sh
fetch_library_sources "$build"

emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAPSCRIBE_TESTS=OFF \
  -DTAPSCRIBE_BOOST_SOURCE="$(realpath "$build/boost-source")" -DTAPSCRIBE_ZLIB_SOURCE="$(realpath "$build/zlib-source")" \
  -DTAPSCRIBE_SITE="$(realpath "$build")/site" >/dev/null
cmake --build "$build" -j2 --target tapscribe_web
echo "Built the page into $build/site"

if [ $serve = 1 ]; then
  echo "Serving it at http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build/site"
fi
