# Sourced by the scripts that compare two builds' outputs (Windows and WebAssembly with Linux).
#
# same_outputs <expected folder> <actual folder>: both hold the same files, alike. A preview clip
# (preview*.ogg) is alike when it decodes to as much sound: the same sample rate, channels and
# length in samples, as its Ogg Vorbis header and last page tell them; its bytes may differ, as
# libvorbis's float math rounds by the system's libm. Every other file must be byte for byte the
# same. Prints a line for each preview saying whether its bytes were identical too, and what
# differs; returns 1 when anything does.
same_outputs() {
  local expected=$1 actual=$2 differs=0 out file expected_shape actual_shape
  if ! out=$(diff -r -x 'preview*.ogg' "$expected" "$actual"); then
    printf '%s\n' "$out" | cat -A | cut -c1-200 | head -n 20
    differs=1
  fi
  if ! out=$(diff <(_previews_under "$expected") <(_previews_under "$actual")); then
    echo "previews differ (< expected, > actual): $out"
    differs=1
  fi
  while IFS= read -r file; do
    [ -f "$actual/$file" ] || continue
    if cmp -s "$expected/$file" "$actual/$file"; then
      echo "  $file: preview bytes identical"
      continue
    fi
    expected_shape=$(ogg_shape "$expected/$file")
    actual_shape=$(ogg_shape "$actual/$file")
    if [ -n "$expected_shape" ] && [ "$expected_shape" = "$actual_shape" ]; then
      echo "  $file: preview bytes differ, the same sound: $expected_shape"
    else
      echo "  $file: preview differs: ${expected_shape:-no Ogg Vorbis stream}, against ${actual_shape:-no Ogg Vorbis stream}"
      differs=1
    fi
  done < <(_previews_under "$expected")
  return $differs
}

_previews_under() {
  (cd "$1" && find . -type f -name 'preview*.ogg' | LC_ALL=C sort)
}

# ogg_shape <file>: "RATE Hz, CHANNELS channels, SAMPLES samples" of an Ogg Vorbis stream that
# fills the file, page after page: the rate and channels of its identification header, the
# length its last page's granule position gives. Nothing for anything else.
ogg_shape() {
  perl -e '
    binmode STDIN;
    local $/;
    my $bytes = <STDIN> // "";
    my ($at, $samples, $rate, $channels) = (0);
    while ($at < length $bytes) {
      exit 1 unless substr($bytes, $at, 4) eq "OggS" && $at + 27 <= length $bytes;
      my $segments = ord substr($bytes, $at + 26, 1);
      my $body = 0;
      $body += $_ for unpack "C*", substr($bytes, $at + 27, $segments);
      my $start = $at + 27 + $segments;
      if ($at == 0) {
        exit 1 unless substr($bytes, $start, 7) eq "\x01vorbis";
        ($channels, $rate) = unpack "C V", substr($bytes, $start + 11, 5);
      }
      $samples = unpack "q<", substr($bytes, $at + 6, 8);
      $at = $start + $body;
    }
    exit 1 unless defined $rate && $at == length $bytes;
    print "$rate Hz, $channels channels, $samples samples\n";
  ' <"$1"
}
