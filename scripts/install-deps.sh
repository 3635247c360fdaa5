#!/usr/bin/env bash
# Installs, with apt-get, whatever the build needs and this machine lacks; says what it does.
#   install-deps.sh [package...]          the Linux build's packages and these
#   install-deps.sh --only package...     these alone
set -eu
needed=(g++ make cmake libboost-program-options-dev libmimalloc-dev libgtest-dev nlohmann-json3-dev libminizip-dev zlib1g-dev
  libfast-float-dev libfmt-dev
  libmpg123-dev libvorbis-dev libogg-dev "$@")
if [ "${1:-}" = --only ]; then
  shift
  needed=("$@")
fi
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
