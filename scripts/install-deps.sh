#!/usr/bin/env bash
# Installs, with apt-get, whatever the build needs and this machine lacks; says what it does.
#   install-deps.sh [package...]          the Linux build's packages and these
#   install-deps.sh --tests [package...]  those, every package a test needs, and these
#   install-deps.sh --only package...     these alone
# The tests' packages go in one run before any test starts: tests that each installed their own
# while others ran found apt's lock taken, and skipped.
set -eu
build=(g++ make cmake libboost-program-options-dev libmimalloc-dev libgtest-dev nlohmann-json3-dev libminizip-dev zlib1g-dev
  libfast-float-dev libfmt-dev
  libmpg123-dev libvorbis-dev libogg-dev)
# tests/sync (the players' decoders: JLayer as beatoraja's, ffmpeg as browsers'), tests/previews,
# tests/songs (Python's checks), tests/install (the package's tools).
tests=(lame vorbis-tools sox ffmpeg python3 python3-numpy default-jdk-headless libjlayer-java dpkg-dev)
case "${1:-}" in
  --only) shift; needed=("$@") ;;
  --tests) shift; needed=("${build[@]}" "${tests[@]}" "$@") ;;
  *) needed=("${build[@]}" "$@") ;;
esac
missing=()
for package in "${needed[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing missing packages: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "Installed: ${missing[*]}"
