#!/usr/bin/env bash
# The web page against the command line on the 2,000,000-note generated map, side by side in
# one run (bench/web.mjs): wall times, their ratio and peak memory, as a Markdown table and one
# line per goal. Builds the page (scripts/web.sh --build-only) and a Release native build with
# the generator, serves the page on a free port, and installs chromium, /usr/bin/time and the
# npm packages of tests/web where missing.
#
#   bench/web.sh [--build DIR] [--native-build DIR] [--notes N] [--runs N] [--settle MS]
#
#   --build DIR          the page's build folder (default build-wasm)
#   --native-build DIR   the native build folder (default build-bench)
#   --notes N            notes in the generated map (default 2000000)
#   --runs N             runs of each, taking turns (default 3)
#   --settle MS          wait MS after the page has loaded before giving it the file
#                        (default 0: at once, while the page still starts its program)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-wasm
native=build-bench
notes=2000000
runs=3
settle=0
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --native-build) native=$2; shift 2 ;;
    --notes) notes=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    *) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done

bash scripts/web.sh --build-only --build "$build"
bash scripts/install-deps.sh chromium nodejs python3 time
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DTAPSCRIBE_BENCH=ON >/dev/null
cmake --build "$native" -j2 --target tapscribe tapscribe_bench_generate
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)

work=$(mktemp -d)
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build/site" >"$work/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true; rm -rf "$work"' EXIT
"$native/bench/tapscribe_bench_generate" "$notes" "$work/generated.osu"
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.2
done
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
node bench/web.mjs "http://127.0.0.1:$port/" "$(realpath "$native/tapscribe")" "$work/generated.osu" "$runs" "$settle"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
