#!/usr/bin/env bash
# Builds the web page (web/) with Debian's emscripten and serves it at http://127.0.0.1:8080/.
# scripts/build-wasm.sh installs what is missing and builds it, with Boost and zlib compiled from
# Debian's source packages.
#
#   scripts/web.sh [--build-only] [--build DIR] [--port N]
#
#   --build-only   build the page into DIR/site and stop
#   --build DIR    the WebAssembly build folder (default build-wasm in the repository, as scripts/build-wasm.sh)
#   --port N       serve on this port (default 8080)
#
# DIR/site then holds everything the page needs: any static server can serve it, anywhere.
set -eu
cd "$(dirname "$0")/.."
build=build-wasm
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

# The WebAssembly build, whose targets include the page (web/CMakeLists.txt).
bash scripts/build-wasm.sh --build "$build"
echo "Built the page into $build/site"

if [ $serve = 1 ]; then
  echo "Serving it at http://127.0.0.1:$port/ (Ctrl-C stops)"
  bash scripts/install-deps.sh --only python3
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build/site"
fi
