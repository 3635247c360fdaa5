#!/usr/bin/env bash
# The song mode end to end, on songs generated here: archives made with `cmake -E tar`, folders
# of songs, the real program run on them. Each run is checked whole: the files it writes (and
# that it writes nothing else), its standard output and error, its exit status. Every chart must
# be byte for byte what a single run writes for its beatmap but for the line naming its preview
# clip, every copied file its source (an MP3 with a silent frame for its tag frame). The songs'
# MP3s are LAME files, which a single run beside the beatmap places for beatoraja and a song
# folder for its copy, both 2257 samples late: their charts are alike. (tests/previews/ checks
# what the clips sound like.)
#
#   run-songs.sh <tapscribe> <cmake>
# With SONGS_WINDOWS=1 the program is a Windows one under Wine, which ends the lines it prints
# with CR LF.
set -u
program=$1 cmake=$2
windows=${SONGS_WINDOWS:-0}
source "$(dirname "$0")/beatmap.sh" || exit 1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
failures=0
fail() {
  echo "FAIL ($case): $*"
  failures=$((failures + 1))
}

# A song: a 4-key mania map, an osu!standard map, its files in other cases, a file no map uses.
mkdir -p src/song/SB
beatmap 3 4 >"src/song/Artist - Song [4K].osu"
beatmap 0 4 >"src/song/Artist - Song [Std].osu"
mp3 tagged >src/song/Audio.mp3
printf 'RIFF hit' >src/song/SB/hit.wav
printf 'unused' >src/song/unused.wav
(cd src/song && "$cmake" -E tar cf ../song.osz --format=zip -- *) || exit 1
mkdir src/notes && printf 'no beatmap here' >src/notes/readme.txt
(cd src/notes && "$cmake" -E tar cf ../notes.osz --format=zip -- readme.txt) || exit 1

# run <expected status> <arguments>...: runs the program; its standard output must be empty,
# its standard error is left in err.
run() {
  local expected=$1
  shift
  "$program" "$@" >stdout 2>err </dev/null
  local status=$?
  [ "$status" = "$expected" ] || fail "exit status $status, expected $expected"
  [ -s stdout ] && fail "standard output: $(head -c 300 stdout)"
}

# expect_err: standard error must be standard input exactly (on Windows with CR LF line ends).
expect_err() {
  if [ "$windows" = 1 ]; then perl -pe 's/\n/\r\n/'; else cat; fi >expected-err
  diff -u --label expected expected-err --label actual err >diff || fail "standard error differs: $(cat diff)"
}

# expect_files <folder> <file>...: the folder holds exactly these files.
expect_files() {
  local folder=$1
  shift
  diff <(printf '%s\n' "$@" | LC_ALL=C sort) <(cd "$folder" && find . -type f | cut -c3- | LC_ALL=C sort) >diff ||
    fail "files in $folder differ (< expected, > actual): $(cat diff)"
}

# same_chart <chart> <preview> <beatmap> [options]: the chart is what a single run writes for the
# beatmap with one line more, naming the preview clip: bmson's "preview_music" right after
# "eyecatch_image", a .bms's #PREVIEW right after #STAGEFILE. An empty preview: no such line.
# The single run finds the beatmap's audio beside it under the name the beatmap gives (the
# song's own may differ in case), and a .bms is timed to it as the song's are (--sync-audio).
same_chart() {
  local chart=$1 preview=$2 map=$3 single anchor line audio sync=()
  # Relative: on Windows an absolute POSIX path would be a slash option.
  single=single.${chart##*.}
  audio=$(sed -n 's/^AudioFilename: *\(.*\)\r$/\1/p' "$map")
  rm -rf single-song && mkdir single-song && cp "$map" single-song/map.osu
  find "$(dirname "$map")" -maxdepth 1 -iname "$audio" -exec cp {} "single-song/$audio" \;
  [ "${chart##*.}" = bms ] && sync=(--sync-audio)
  "$program" single-song/map.osu "$single" "${@:4}" "${sync[@]}" >/dev/null 2>&1 || fail "a single run failed on $map"
  case $chart in
    *.bmson) anchor='^"eyecatch_image":' line="\"preview_music\":\"$preview\"," ;;
    *) anchor='^#STAGEFILE ' line="#PREVIEW $preview" ;;
  esac
  if [ -z "$preview" ]; then
    cp "$single" expected-chart
  else
    # The line takes the anchor's line end: CR LF on Windows.
    ANCHOR=$anchor LINE=$line perl -pe 'if (/$ENV{ANCHOR}/) { $_ .= $ENV{LINE} . (/(\r?\n)\z/)[0]; $n++ }
      END { exit($n != 1) }' "$single" >expected-chart || fail "the single run's chart for $map has no one ${anchor#^}"
  fi
  cmp -s "$chart" expected-chart ||
    fail "$chart is not what a single run writes for $map${preview:+ with a line naming $preview}: $(diff expected-chart "$chart" | head -c 600)"
}

# is_preview <file>...: each file is an Ogg Vorbis stream.
is_preview() {
  local file
  for file; do
    [ "$(head -c 4 "$file")" = OggS ] && [ "$(head -c 35 "$file" | tail -c 6)" = vorbis ] ||
      fail "$file is no Ogg Vorbis file"
  done
}

same_file() {
  cmp -s "$1" "$2" || fail "$1 is not a copy of $2"
}

# same_mp3 <copy> <source>: the copy holds the source with its silent frame.
same_mp3() {
  copied_mp3 "$2" >expected-mp3
  cmp -s "$1" expected-mp3 || fail "$1 is not a copy of $2 with a silent frame"
}

# The summary line of what was written: an archive's song under OUT, its files found whatever
# their case and written under the chart's names, a missing file named.
case=archive-to-folder
run 0 src/song.osz out
expect_files out/song "Artist - Song [4K].bmson" audio.mp3 sb/hit.wav preview.ogg
same_chart "out/song/Artist - Song [4K].bmson" preview.ogg "src/song/Artist - Song [4K].osu"
same_mp3 out/song/audio.mp3 src/song/Audio.mp3
same_file out/song/sb/hit.wav src/song/SB/hit.wav
is_preview out/song/preview.ogg
expect_err <<'EOF'
tapscribe: [Warning] src/song.osz: Artist - Song [4K].osu: missing file bg.jpg
tapscribe: 1 song: 1 chart written, 1 map of other modes skipped, 0 failed, 2 files copied, 1 preview made, 1 warning
EOF

# Without OUT, beside the archive; the format and key map apply to every chart.
case=archive-beside-itself
cp src/song.osz Song.OSZ
run 0 Song.OSZ --format bms --key-map 11 12 13 14
expect_files Song "Artist - Song [4K].bms" audio.mp3 sb/hit.wav preview.ogg
same_chart "Song/Artist - Song [4K].bms" preview.ogg "src/song/Artist - Song [4K].osu" --key-map 11 12 13 14 --for-players
expect_err <<'EOF'
tapscribe: [Warning] Song.OSZ: Artist - Song [4K].osu: missing file bg.jpg
tapscribe: 1 song: 1 chart written, 1 map of other modes skipped, 0 failed, 2 files copied, 1 preview made, 1 warning
EOF

# A Songs folder: song folders, an archive inside a subfolder, a broken mania map, a mania map
# without notes, a song of another mode only, archives that are no zip or hold no beatmap.
mkdir -p Songs/A Songs/nested Songs/broken Songs/silent Songs/taiko
cp -r src/song/. Songs/A/
cp src/song.osz Songs/nested/B.osz
cp src/notes.osz Songs/empty.osz
printf 'not a zip' >Songs/junk.osz
beatmap 3 4 'Bogus: 1' >Songs/broken/x.osu
beatmap 0 4 >Songs/broken/y.osu
beatmap 1 4 >Songs/taiko/t.osu
beatmap 3 4 | sed '/^\[HitObjects\]/q' >Songs/silent/s.osu
ln -s A Songs/link-to-A # never followed
# A single run's line names where the reader failed, as it always has; song mode's gives only
# the reason, once a map among many.
"$program" Songs/broken/x.osu single.bms >/dev/null 2>reader-error
reader_error=$(sed -e 's/^tapscribe: \[Error\] //' -e 's/\r$//' reader-error)
(cd Songs && find . -type f -exec cksum {} + | LC_ALL=C sort) >input-before
songs_summary() {
  cat <<EOF
tapscribe: [Warning] Songs/A: Artist - Song [4K].osu: missing file bg.jpg
tapscribe: [Warning] Songs/nested/B.osz: Artist - Song [4K].osu: missing file bg.jpg
tapscribe: 7 songs: 2 charts written, 4 maps of other modes skipped, 4 failed, 4 files copied, 2 previews made, 2 warnings
tapscribe: [Error] Songs/broken/x.osu: ${reader_error#*: }
tapscribe: [Error] Songs/empty.osz: holds no .osu file
tapscribe: [Error] Songs/junk.osz: not a zip archive
tapscribe: [Error] Songs/silent/s.osu: The beatmap has no hit objects
EOF
}

case=folder-to-folder
run 1 Songs/ library --jobs 1
expect_files library "A/Artist - Song [4K].bmson" A/audio.mp3 A/sb/hit.wav A/preview.ogg \
  "nested/B/Artist - Song [4K].bmson" nested/B/audio.mp3 nested/B/sb/hit.wav nested/B/preview.ogg
same_chart "library/A/Artist - Song [4K].bmson" preview.ogg "src/song/Artist - Song [4K].osu"
same_chart "library/nested/B/Artist - Song [4K].bmson" preview.ogg "src/song/Artist - Song [4K].osu"
is_preview library/A/preview.ogg library/nested/B/preview.ogg
expect_err < <(songs_summary)
cp err err-one-job

case=folder-to-folder-two-jobs
run 1 Songs library-2 --jobs 2
diff -r library library-2 >diff || fail "two jobs wrote other files: $(cat diff)"
cmp -s err err-one-job || fail "two jobs printed otherwise: $(diff err-one-job err)"

case=folder-in-place
(cd Songs && find . -type f -exec cksum {} + | LC_ALL=C sort) >input-after
cmp -s input-before input-after || fail "the input changed"
cp -r Songs InPlace
(cd InPlace && find . -type f | cut -c3- | LC_ALL=C sort) >in-place-before
run 1 InPlace
(cd InPlace && find . -type f -exec cksum {} + | LC_ALL=C sort) >in-place-after
(cd InPlace && find . -type f | cut -c3- | LC_ALL=C sort) | comm -13 in-place-before - >written
# Only charts and previews beside the beatmaps, and the archive's song beside the archive;
# nothing replaced.
printf '%s\n' "A/Artist - Song [4K].bmson" A/preview.ogg "nested/B/Artist - Song [4K].bmson" nested/B/audio.mp3 \
  nested/B/preview.ogg nested/B/sb/hit.wav | diff - written >diff || fail "in place wrote otherwise: $(cat diff)"
(cd Songs && find . -type f -exec cksum {} + | LC_ALL=C sort) | comm -23 - in-place-after >changed
[ -s changed ] && fail "in place changed input files: $(cat changed)"
same_chart "InPlace/A/Artist - Song [4K].bmson" preview.ogg "src/song/Artist - Song [4K].osu"
# In place the charts keep the names the beatmap gives, so a file found only in another case
# is named.
# (Not piped: a check in a pipe's subshell would not count.)
expect_err < <(
  echo 'tapscribe: [Warning] InPlace/A: Artist - Song [4K].osu: file audio.mp3 exists only as Audio.mp3'
  echo 'tapscribe: [Warning] InPlace/A: Artist - Song [4K].osu: file sb/hit.wav exists only as SB/hit.wav'
  songs_summary | sed -e 's|Songs/|InPlace/|' -e 's/4 files copied, 2 previews made, 2 warnings/2 files copied, 2 previews made, 4 warnings/'
)

# An encoder's tag frame is replaced by a silent frame in a copied MP3, every other byte kept; a
# file named .mp3 that is none is copied as it is, and named, and gives no preview.
case=mp3-tag-frame
mkdir -p src/lame src/junk
beatmap 3 4 >"src/lame/Artist - Song [4K].osu"
mp3 tagged >src/lame/audio.mp3
beatmap 3 4 >"src/junk/Artist - Song [4K].osu"
printf 'OggS, not an MP3' >src/junk/audio.mp3
run 0 src/lame lame
{ head -c 10 src/lame/audio.mp3; printf '\xff\xfb\x80\x44'; head -c 361 /dev/zero; tail -c +428 src/lame/audio.mp3; } >with-silent-frame
same_file lame/lame/audio.mp3 with-silent-frame
run 0 src/junk junk
same_file junk/junk/audio.mp3 src/junk/audio.mp3
expect_err <<'EOF'
tapscribe: [Warning] src/junk: Artist - Song [4K].osu: missing file sb/hit.wav
tapscribe: [Warning] src/junk: Artist - Song [4K].osu: missing file bg.jpg
tapscribe: [Warning] src/junk: file audio.mp3 is not an MP3: used as it is
tapscribe: [Warning] src/junk: no preview of audio.mp3: not an Ogg Vorbis file
tapscribe: 1 song: 1 chart written, 0 maps of other modes skipped, 0 failed, 1 file copied, 4 warnings
EOF

# A beatmap saved as UTF-16, which the game reads, converts as its UTF-8 twin; an empty file and
# random bytes named .osu are no maps of another mode but failures, named.
case=not-utf8-and-no-beatmaps
mkdir -p Texts/utf16 Texts/empty Texts/random
beatmap 3 4 | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"Texts/utf16/Artist - Song [4K].osu"
: >Texts/empty/e.osu
head -c 3000 /dev/urandom | tr -d '\n' >Texts/random/r.osu
run 1 Texts from-texts --jobs 1
# Without its audio the song has no preview, and its chart is its twin's without one.
mkdir -p twin && beatmap 3 4 >"twin/Artist - Song [4K].osu"
same_chart "from-texts/utf16/Artist - Song [4K].bmson" '' "twin/Artist - Song [4K].osu"
expect_err <<'EOF'
tapscribe: [Warning] Texts/utf16: Artist - Song [4K].osu: missing file audio.mp3
tapscribe: [Warning] Texts/utf16: Artist - Song [4K].osu: missing file sb/hit.wav
tapscribe: [Warning] Texts/utf16: Artist - Song [4K].osu: missing file bg.jpg
tapscribe: 3 songs: 1 chart written, 0 maps of other modes skipped, 2 failed, 0 files copied, 3 warnings
tapscribe: [Error] Texts/empty/e.osu: not a beatmap: no "osu file format" first line and no section
tapscribe: [Error] Texts/random/r.osu: not a beatmap: no "osu file format" first line and no section
EOF
"$program" "Texts/utf16/Artist - Song [4K].osu" single-utf16.bms --key-map 11 12 13 14 >/dev/null 2>&1 ||
  fail "a single run failed on the UTF-16 beatmap"
"$program" "src/song/Artist - Song [4K].osu" single-utf8.bms --key-map 11 12 13 14 >/dev/null 2>&1
same_file single-utf16.bms single-utf8.bms

# A library is for players: a .bms chart's header as they list it, its texts in Shift_JIS
# (ゆめ～, 誰か, 歌, 背景), a file whose name Shift_JIS cannot write (드럼) named and copied
# under an ASCII name, the others under their own. Its LAME MP3 sounds 51.2 ms late in every
# player: a short measure (#00002) goes ahead of the notes.
case=players-header
mkdir -p src/jp
printf '%s\r\n' 'osu file format v14' '' '[General]' 'AudioFilename: 歌.mp3' 'Mode: 3' '' \
  '[Metadata]' 'Title:Yume' 'TitleUnicode:ゆめ～' 'Artist:Someone' 'ArtistUnicode:誰か' 'Creator:me' \
  'Version:Hard' '' '[Difficulty]' 'CircleSize:7' 'OverallDifficulty:8' '' '[Events]' '0,0,"背景.jpg",0,0' '' \
  '[TimingPoints]' '0,500,4,2,1,60,1,0' '' '[HitObjects]' '36,192,0,1,0,0:0:0:0:드럼.wav' \
  '182,192,500,128,0,1000:0:0:0:0:' '475,192,750,1,0,0:0:0:0:' >src/jp/map.osu
mp3 tagged >src/jp/歌.mp3
printf 'RIFF drum' >src/jp/드럼.wav
printf 'JPEG' >src/jp/背景.jpg
run 0 src/jp players --format bms
expect_files players/jp map.bms 歌.mp3 背景.jpg file-e21acad2dd525219.wav preview.ogg
printf '%s\n' '**********[HEADER FIELD]**********' '' '#PLAYER 1' '#GENRE ' $'#TITLE \x82\xe4\x82\xdf\x81\x60' \
  '#SUBTITLE [Hard]' $'#ARTIST \x92\x4e\x82\xa9' '#BPM 120' '#PLAYLEVEL 0' '#RANK 2' '#DEFEXRANK 91' '#TOTAL 260' \
  $'#STAGEFILE \x94\x77\x8c\x69.jpg' '#PREVIEW preview.ogg' '#LNTYPE 1' '#DIFFICULTY 1' '' '********[DEFINATION FIELD]********' '' \
  $'#WAV01 \x89\xcc.mp3' '#WAV02 file-e21acad2dd525219.wav' '' '' '#BPM01 120' '' \
  '*********[MAINDATA FIELD]*********' '' '#00001:01' '#00002:0.0255895691609977' '#00108:01' '#00111:02' \
  '#00119:000000ZZ00000000' '#00153:00ZZZZ00' '' | if [ "$windows" = 1 ]; then perl -pe 's/\n/\r\n/'; else cat; fi >expected-chart
cmp -s players/jp/map.bms expected-chart ||
  fail "the chart differs: $(diff <(cat -v expected-chart) <(cat -v players/jp/map.bms))"
same_chart players/jp/map.bms preview.ogg src/jp/map.osu --for-players
same_mp3 players/jp/歌.mp3 src/jp/歌.mp3
same_file players/jp/背景.jpg src/jp/背景.jpg
same_file players/jp/file-e21acad2dd525219.wav src/jp/드럼.wav
expect_err <<'EOF'
tapscribe: 1 song: 1 chart written, 0 maps of other modes skipped, 0 failed, 3 files copied, 1 preview made, 0 warnings
EOF

# Maps that spell one file in other cases share one copy, named as the first map (by name) spells
# it, and every chart names that copy, and one preview of it.
case=one-copy-per-file
mkdir -p src/cases
beatmap 3 4 >"src/cases/Artist - Song [4K].osu"
beatmap 3 4 | sed -e 's/^AudioFilename: audio.mp3/AudioFilename: AUDIO.MP3/' -e 's/sb\\hit.wav/SB\\Hit.wav/' \
  >"src/cases/Artist - Song [5K].osu"
mp3 tagged >src/cases/Audio.mp3
mkdir -p src/cases/SB && printf 'RIFF hit' >src/cases/SB/hit.wav
run 0 src/cases cases
expect_files cases/cases "Artist - Song [4K].bmson" "Artist - Song [5K].bmson" audio.mp3 sb/hit.wav preview.ogg
same_chart "cases/cases/Artist - Song [4K].bmson" preview.ogg "src/cases/Artist - Song [4K].osu"
same_chart "cases/cases/Artist - Song [5K].bmson" preview.ogg "src/cases/Artist - Song [4K].osu"
expect_err <<'EOF'
tapscribe: [Warning] src/cases: missing file bg.jpg, used by 2 maps
tapscribe: 1 song: 2 charts written, 0 maps of other modes skipped, 0 failed, 2 files copied, 1 preview made, 1 warning
EOF

# A second run over the same songs writes nothing: every file keeps its inode and time, the
# previews too, and the summary counts them. A copy keeps its source's time (an archive member's stored one, here made
# in UTC); a copied MP3 without its tag frame is still found unchanged; a beatmap changed since
# rewrites its own chart alone.
case=re-run
stamps() { (cd "$1" && find . -type f -exec stat -c '%n %i %Y' {} + | LC_ALL=C sort); }
same_stamps() {
  stamps "$1" >stamps-now
  diff -u stamps-before stamps-now >diff || fail "files in $1 were written again: $(cat diff)"
}
run 1 Songs/ library --jobs 1
[ "$(stat -c %Y library/A/audio.mp3)" = "$(stat -c %Y Songs/A/Audio.mp3)" ] || fail "a copy took another time"
stamps library >stamps-before
run 1 Songs/ library --jobs 1
same_stamps library
expect_err < <(songs_summary |
  sed 's/2 charts written, \(.*\), 4 files copied, 2 previews made,/0 charts written, \1, 0 files copied, 8 files left unchanged,/')
stamps lame >stamps-before
run 0 src/lame lame
same_stamps lame
mkdir -p src/dated
cp -r src/song/. src/dated/
touch -d '2001-02-03 04:05:06 UTC' src/dated/*.osu src/dated/Audio.mp3 src/dated/SB/hit.wav
(cd src/dated && TZ=UTC0 "$cmake" -E tar cf ../dated.osz --format=zip -- *) || exit 1
run 0 src/dated.osz dated
[ "$(stat -c %Y dated/dated/audio.mp3)" = 981173106 ] || fail "a copy took another time than its member's"
stamps dated >stamps-before
run 0 src/dated.osz dated
same_stamps dated
expect_err <<'EOF'
tapscribe: [Warning] src/dated.osz: Artist - Song [4K].osu: missing file bg.jpg
tapscribe: 1 song: 0 charts written, 1 map of other modes skipped, 0 failed, 0 files copied, 4 files left unchanged, 1 warning
EOF
stamps library | grep -v '^\./A/Artist - Song \[4K\]\.bmson ' >stamps-before
beatmap 3 4 | sed 's/^448,192,750,/448,192,1000,/' >"Songs/A/Artist - Song [4K].osu"
run 1 Songs/ library --jobs 1
stamps library | grep -v '^\./A/Artist - Song \[4K\]\.bmson ' >stamps-now
diff -u stamps-before stamps-now >diff || fail "a changed beatmap rewrote other files: $(cat diff)"
same_chart "library/A/Artist - Song [4K].bmson" preview.ogg "Songs/A/Artist - Song [4K].osu"
expect_err < <(songs_summary |
  sed 's/2 charts written, \(.*\), 4 files copied, 2 previews made,/1 chart written, \1, 0 files copied, 7 files left unchanged,/')

# Previews: one for each audio file the charts play, preview.ogg, preview2.ogg, ... in the maps'
# order, each chart naming its own; none with --no-preview, in either format; none of audio that
# does not decode (random bytes named .mp3), said once, and no chart names one.
case=previews
mkdir -p src/two/sb src/noise/sb
beatmap 3 4 >"src/two/Artist - Song [4K].osu"
beatmap 3 5 | sed 's/^AudioFilename: audio.mp3/AudioFilename: other.mp3/' >"src/two/Artist - Song [5K].osu"
mp3 tagged >src/two/audio.mp3
mp3 tagged >src/two/other.mp3
beatmap 3 4 >"src/noise/Artist - Song [4K].osu"
beatmap 3 5 >"src/noise/Artist - Song [5K].osu"
perl -e 'srand(7); print map { chr(int(rand(256))) } 1 .. 3000' >src/noise/audio.mp3
for song in two noise; do
  printf 'RIFF hit' >src/$song/sb/hit.wav
  printf 'JPEG' >src/$song/bg.jpg
done
run 0 src/two two
expect_files two/two "Artist - Song [4K].bmson" "Artist - Song [5K].bmson" audio.mp3 other.mp3 sb/hit.wav bg.jpg \
  preview.ogg preview2.ogg
same_chart "two/two/Artist - Song [4K].bmson" preview.ogg "src/two/Artist - Song [4K].osu"
same_chart "two/two/Artist - Song [5K].bmson" preview2.ogg "src/two/Artist - Song [5K].osu"
is_preview two/two/preview.ogg two/two/preview2.ogg
expect_err <<'EOF'
tapscribe: 1 song: 2 charts written, 0 maps of other modes skipped, 0 failed, 4 files copied, 2 previews made, 0 warnings
EOF
for format in bmson bms; do
  players=()
  [ $format = bms ] && players=(--for-players)
  run 0 src/two no-preview-$format --no-preview --format $format
  expect_files no-preview-$format/two "Artist - Song [4K].$format" "Artist - Song [5K].$format" audio.mp3 other.mp3 \
    sb/hit.wav bg.jpg
  same_chart "no-preview-$format/two/Artist - Song [4K].$format" '' "src/two/Artist - Song [4K].osu" "${players[@]}"
  same_chart "no-preview-$format/two/Artist - Song [5K].$format" '' "src/two/Artist - Song [5K].osu" "${players[@]}"
  expect_err <<'EOF'
tapscribe: 1 song: 2 charts written, 0 maps of other modes skipped, 0 failed, 4 files copied, 0 warnings
EOF
done
run 0 src/noise noise --format bms
expect_files noise/noise "Artist - Song [4K].bms" "Artist - Song [5K].bms" audio.mp3 sb/hit.wav bg.jpg
same_chart "noise/noise/Artist - Song [4K].bms" '' "src/noise/Artist - Song [4K].osu" --for-players
same_chart "noise/noise/Artist - Song [5K].bms" '' "src/noise/Artist - Song [5K].osu" --for-players
expect_err <<'EOF'
tapscribe: [Warning] src/noise: file audio.mp3 is not an MP3: used as it is
tapscribe: [Warning] src/noise: no preview of audio.mp3: not an MP3
tapscribe: 1 song: 2 charts written, 0 maps of other modes skipped, 0 failed, 3 files copied, 2 warnings
EOF

# A second run leaves the previews as they are, counted unchanged; a new PreviewTime in the map
# that names a preview first makes that preview again, and nothing else. In place, a file of the
# song's own named preview.ogg is passed over and left as it is; the song's preview is then
# preview2.ogg, which a second run finds made.
case=previews-re-run
stamps two >stamps-before
run 0 src/two two
same_stamps two
expect_err <<'EOF'
tapscribe: 1 song: 0 charts written, 0 maps of other modes skipped, 0 failed, 0 files copied, 8 files left unchanged, 0 warnings
EOF
beatmap 3 4 'PreviewTime: 20' >"src/two/Artist - Song [4K].osu"
run 0 src/two two
stamps two >stamps-now
grep -v '^\./two/preview\.ogg ' stamps-before | diff - <(grep -v '^\./two/preview\.ogg ' stamps-now) >diff ||
  fail "a new preview time rewrote other files: $(cat diff)"
grep '^\./two/preview\.ogg ' stamps-before | cmp -s - <(grep '^\./two/preview\.ogg ' stamps-now) &&
  fail "a new preview time left preview.ogg as it was"
same_chart "two/two/Artist - Song [4K].bmson" preview.ogg "src/two/Artist - Song [4K].osu"
is_preview two/two/preview.ogg
expect_err <<'EOF'
tapscribe: 1 song: 0 charts written, 0 maps of other modes skipped, 0 failed, 0 files copied, 1 preview made, 7 files left unchanged, 0 warnings
EOF
mkdir -p Own/song
cp -r src/two/. Own/song/
rm Own/song/other.mp3 "Own/song/Artist - Song [5K].osu"
printf 'OggS, a preview of its own' >Own/song/preview.ogg
(cd Own && find . -type f | cut -c3- | LC_ALL=C sort) >own-before
stamps Own >stamps-before
run 0 Own
(cd Own && find . -type f | cut -c3- | LC_ALL=C sort) | comm -13 own-before - >written
printf '%s\n' "song/Artist - Song [4K].bmson" song/preview2.ogg | diff - written >diff ||
  fail "in place wrote otherwise: $(cat diff)"
stamps Own | grep -v -e '^\./song/preview2\.ogg ' -e '^\./song/Artist - Song \[4K\]\.bmson ' | diff stamps-before - >diff ||
  fail "in place changed the song's files: $(cat diff)"
[ "$(cat Own/song/preview.ogg)" = 'OggS, a preview of its own' ] || fail "the song's own preview.ogg changed"
same_chart "Own/song/Artist - Song [4K].bmson" preview2.ogg "Own/song/Artist - Song [4K].osu"
is_preview Own/song/preview2.ogg
expect_err <<'EOF'
tapscribe: 1 song: 1 chart written, 0 maps of other modes skipped, 0 failed, 0 files copied, 1 preview made, 0 warnings
EOF
stamps Own >stamps-before
run 0 Own
same_stamps Own
expect_err <<'EOF'
tapscribe: 1 song: 0 charts written, 0 maps of other modes skipped, 0 failed, 0 files copied, 2 files left unchanged, 0 warnings
EOF

case=single-file-options
run 1 src/song/"Artist - Song [4K].osu" --jobs 2
expect_err <<'EOF'
tapscribe: [Error] --format and --jobs are for songs: an .osz archive or a folder
EOF

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "song mode: all cases passed"
