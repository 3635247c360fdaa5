#!/usr/bin/env bash
# Builds the fuzz targets with libFuzzer under the address and undefined-behaviour sanitizers
# and runs each for a short while from its seeds and saved findings. Any finding (a crash, a
# sanitizer report, an escaping exception, a differing number, a timeout, memory beyond the
# limit) fails the run. Usage: fuzz/smoke.sh [seconds per target, default 20]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-20}
build=${TAPSCRIBE_FUZZ_BUILD:-build-fuzz} # the build folder, by default build-fuzz in the tree

bash scripts/install-deps.sh clang libclang-rt-14-dev dpkg-dev xz-utils
# The zip parser from zlib's source, and the audio decoders from theirs, so that they are
# instrumented as the rest is.
. scripts/debian-sources.sh
fetch_source zlib "$build/zlib-source" contrib/minizip/unzip.c
fetch_source libogg "$build/audio-sources/libogg" src/framing.c
fetch_source libvorbis "$build/audio-sources/libvorbis" lib/vorbisenc.c
fetch_source mpg123 "$build/audio-sources/mpg123" src/libmpg123/mpg123.h.in
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAPSCRIBE_FUZZ=ON -DTAPSCRIBE_TESTS=OFF -DTAPSCRIBE_ZLIB_SOURCE="$(realpath "$build/zlib-source")" \
  -DTAPSCRIBE_AUDIO_SOURCES="$(realpath "$build/audio-sources")" >/dev/null
targets=(reader convert numbers fields archive songs mp3 preview decode_mp3 decode_ogg decode_wav)
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for target in "${targets[@]}"; do
  echo "== fuzz $target, $seconds s"
  mkdir -p "$work/$target"
  saved=(fuzz/corpus/"$target")
  [ -d fuzz/regressions/"$target" ] && saved+=(fuzz/regressions/"$target")
  words=()
  case $target in reader | convert) words=(-dict=fuzz/osu.dict) ;; esac
  # New inputs go to the scratch folder, the first one named; the saved folders stay as they are.
  if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
       -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/$target-" "${words[@]}" \
       "$work/$target" "${saved[@]}" > "$work/$target.log" 2>&1; then
    echo "fuzz $target: finding"
    grep -v -e '^#' -e '^INFO' "$work/$target.log" | head -n 60
    for artifact in "$work/$target"-*; do
      [ -f "$artifact" ] || continue
      echo "input ($artifact), base64:"
      head -c 4096 "$artifact" | base64
    done
    failed=1
  else
    grep -E '^stat::number_of_executed_units' "$work/$target.log" || true
  fi
done
exit $failed
