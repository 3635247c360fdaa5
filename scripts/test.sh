#!/usr/bin/env bash
# Builds tapscribe with its tests and runs every test: unit tests and end-to-end cases.
set -eu
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTAPSCRIBE_TESTS=ON >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
