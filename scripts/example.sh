#!/usr/bin/env bash
# Builds tapscribe and converts the bundled example beatmap into out/.
set -eu
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target tapscribe
mkdir -p out
./build/tapscribe examples/seven-keys.osu out/seven-keys.bms
echo "Wrote out/seven-keys.bms"
