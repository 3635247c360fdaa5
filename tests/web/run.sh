#!/usr/bin/env bash
# The page's tests: builds the page (scripts/web.sh --build-only) and the native program with
# the map generator, serves the page on a free port, runs the tests in Debian's chromium,
# headless, and stops the server. Installs what is missing (chromium, the npm packages).
#
#   tests/web/run.sh [--build DIR] [--native-build DIR] [--screenshots DIR]
#
#   --build DIR          the page's build folder (default build-wasm)
#   --native-build DIR   the native build folder (default build-web-native)
#   --screenshots DIR    where the page's screenshots go (default DIR/screenshots)
set -eu
cd "$(dirname "$0")/../.."
build=build-wasm
native=build-web-native
screenshots=
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --native-build) native=$2; shift 2 ;;
    --screenshots) screenshots=$2; shift 2 ;;
    *) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
screenshots=${screenshots:-$build/screenshots}

bash scripts/web.sh --build-only --build "$build"
bash scripts/install-deps.sh chromium nodejs python3
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DTAPSCRIBE_TESTS=OFF -DTAPSCRIBE_BENCH=ON >/dev/null
cmake --build "$native" -j2 --target tapscribe tapscribe_bench_generate
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build/site" >"$build/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.2
done

mkdir -p "$screenshots"
TAPSCRIBE_WEB_URL=http://127.0.0.1:$port/ \
TAPSCRIBE_PROGRAM=$(realpath "$native/tapscribe") \
TAPSCRIBE_GENERATE=$(realpath "$native/bench/tapscribe_bench_generate") \
TAPSCRIBE_SCREENSHOTS=$(realpath "$screenshots") \
  node --test tests/web/page.test.mjs
echo "Screenshots in $screenshots"
