# Debian source packages for the builds whose target has no package of a library (Windows,
# WebAssembly): sourced by scripts/build-windows.sh and scripts/build-wasm.sh, from the
# repository's root.
#
#   fetch_library_sources BUILD   Boost into BUILD/boost-source, zlib into BUILD/zlib-source,
#                                 libogg, libvorbis and mpg123 each into its own folder in
#                                 BUILD/audio-sources

# apt-get source needs a deb-src entry. Where there is none, one is added for each Debian
# archive that the machine's deb entries name (Debian's own format, or the one-line one).
add_deb_src() {
  local list=/etc/apt/sources.list.d/tapscribe-deb-src
  echo "Adding $list.*: the source packages of the machine's Debian archives"
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && [ "$file" != "$list.sources" ] || continue
    awk -v RS= -v ORS='\n\n' '/(^|\n)Types:[^\n]*deb/ && /URIs:[^\n]*debian/ {
      sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file"
  done > "$list.new"
  mv "$list.new" "$list.sources"
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -n '/debian/s/^deb /deb-src /p' > "$list.list"
  apt-get update -qq
}

# A Debian source package unpacked into DIR, once per build folder: fetched only while DIR
# lacks the file FILE that shows it is there.
fetch_source() { # PACKAGE DIR FILE
  local package=$1 dir=$2 download=$2-download release
  [ -f "$dir/$3" ] && return
  if ! apt-get source --print-uris "$package" >/dev/null 2>&1; then
    add_deb_src
  fi
  echo "Fetching Debian's $package source package"
  # The newest version the archives list; where its files cannot be had (a mirror of the
  # security archive may list an update whose files it lacks), the release's own.
  release=$(. /etc/os-release && echo "$VERSION_CODENAME")
  get_source "$download" -qq "$package" >/dev/null 2>&1 ||
    get_source "$download" -qq "$package/$release" >/dev/null 2>&1 ||
    get_source "$download" "$package/$release"
  rm -rf "$dir"
  mv "$download"/*/ "$dir"
  rm -rf "$download"
}
# apt-get source, with these arguments, into a new folder DIR.
get_source() { # DIR ARGUMENT...
  local download=$1
  shift
  rm -rf "$download" && mkdir -p "$download" && (cd "$download" && apt-get source "$@")
}

# Boost's sources, for Boost.Program_options; zlib's, with minizip in contrib/, for the zip reader;
# the audio libraries', for the song previews (cmake/AudioFromSource.cmake).
fetch_library_sources() { # BUILD
  fetch_source boost1.74 "$1/boost-source" libs/program_options/src/cmdline.cpp
  fetch_source zlib "$1/zlib-source" contrib/minizip/unzip.c
  fetch_source libogg "$1/audio-sources/libogg" src/framing.c
  fetch_source libvorbis "$1/audio-sources/libvorbis" lib/vorbisenc.c
  fetch_source mpg123 "$1/audio-sources/mpg123" src/libmpg123/mpg123.h.in
}
