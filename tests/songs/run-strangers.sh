#!/usr/bin/env bash
# Song mode on archives and folders as a stranger may make them: names that would leave the
# output, files that cannot be written, names that carry terminal controls. Each case runs
# inside a scratch root, to a folder and in place, and checks the whole run: what it prints, its
# exit status, and, from a snapshot of the root before and after, that it wrote only what it
# should and that no input changed.
#
#   run-strangers.sh <tapscribe> <cmake>
# With SONGS_WINDOWS=1 the program is a Windows one under Wine, which ends the lines it prints
# with CR LF.
set -u
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") cmake=$2
windows=${SONGS_WINDOWS:-0}
source "$(dirname "$0")/beatmap.sh" && source "$(dirname "$0")/checks.sh" || exit 1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# song <folder> [member...]: a song's files, zipped as <folder>.osz beside it by zip_song.
song() {
  mkdir -p "$1/sb"
  beatmap 3 4 >"$1/map [4K].osu"
  mp3 >"$1/audio.mp3"
  printf 'RIFF hit' >"$1/sb/hit.wav"
}
zip_song() { # zip_song <folder> <archive>
  (cd "$1" && "$cmake" -E tar cf "$2" --format=zip -- *) || exit 1
}

# run <root> <expected status> <arguments>...: runs the program in the root; its standard
# output must be empty, its standard error is left in $scratch/err.
run() {
  local root=$1 expected=$2
  shift 2
  (cd "$root" && "$program" "$@" >"$scratch/stdout" 2>"$scratch/err" </dev/null)
  local status=$?
  [ "$status" = "$expected" ] || fail "exit status $status, expected $expected: $(cat "$scratch/err")"
  [ -s "$scratch/stdout" ] && fail "standard output: $(head -c 300 "$scratch/stdout")"
}

cd "$scratch" || exit 1
song src

# An archive whose name gives no folder name: "...osz" would write one level above the output,
# "..osz" into the output itself.
for name in ...osz ..osz; do
  label=unsafe-archive-name-$name
  rm -rf root && mkdir -p root/in root/out && zip_song src "$scratch/root/in/$name"
  snapshot root >before
  # To a folder, in place, and found inside a folder.
  for arguments in "in/$name out" "in/$name" "in out"; do
    read -ra words <<<"$arguments"
    run root 1 "${words[@]}"
    expect_new root before
    expect_err <<EOF
tapscribe: 1 song: 0 charts written, 0 maps of other modes skipped, 1 failed, 0 files copied, 0 warnings
tapscribe: [Error] in/$name: its name gives no folder name that is safe to write
EOF
  done
done

# A file that cannot be written fails the charts that play it, with its line: here the song's
# one chart, so that nothing the song wrote stays (its other copy and its preview go).
label=file-where-a-folder-goes
rm -rf root && mkdir -p root/X && zip_song src "$scratch/root/X.osz" && printf 'mine' >root/X/sb
snapshot root >before
run root 1 X.osz
expect_new root before
expect_err <<'EOF'
tapscribe: [Warning] X.osz: map [4K].osu: missing file bg.jpg
tapscribe: 1 song: 0 charts written, 0 maps of other modes skipped, 1 failed, 0 files copied, 1 warning
tapscribe: [Error] X.osz/map [4K].osu: file sb/hit.wav not copied: Could not create folder at X/sb: X/sb is not a folder
EOF

# A folder where the preview goes: the preview is a file the chart names, and fails it as a
# copy would.
label=folder-where-the-preview-goes
rm -rf root && mkdir -p root/X/preview.ogg && zip_song src "$scratch/root/X.osz"
snapshot root >before
run root 1 X.osz
expect_new root before
expect_err <<'EOF'
tapscribe: [Warning] X.osz: map [4K].osu: missing file bg.jpg
tapscribe: 1 song: 0 charts written, 0 maps of other modes skipped, 1 failed, 0 files copied, 1 warning
tapscribe: [Error] X.osz/map [4K].osu: preview preview.ogg not written: Could not open file at X/preview.ogg
EOF

# Controls in a member's name reach neither the terminal nor the disk: a C1 control (the
# one-character CSI) and a right-to-left override.
label=controls-in-member-names
rm -rf root ctl && mkdir -p root ctl && song ctl
printf 'x' >"ctl/$(printf 'a\xc2\x9b2Jb.wav')" && printf 'y' >"ctl/$(printf 'evil\xe2\x80\xaevaw.exe')"
zip_song ctl "$scratch/root/ctl.osz"
snapshot root >before
run root 0 ctl.osz out
expect_new root before "./out/ctl/map [4K].bmson" ./out/ctl/audio.mp3 ./out/ctl/sb/hit.wav ./out/ctl/preview.ogg
expect_err <<'EOF'
tapscribe: [Warning] ctl.osz: refused member a\xC2\x9B2Jb.wav: not a safe file name
tapscribe: [Warning] ctl.osz: refused member evil\xE2\x80\xAEvaw.exe: not a safe file name
tapscribe: [Warning] ctl.osz: map [4K].osu: missing file bg.jpg
tapscribe: 1 song: 1 chart written, 0 maps of other modes skipped, 0 failed, 2 files copied, 1 preview made, 3 warnings
EOF

# Song folders that coincide, letter case ignored, are settled before anything is written: the
# first song keeps its folder, the same for any number of jobs.
label=same-folder-in-other-case
rm -rf root && mkdir -p root/in && for name in A.osz A.OSZ A.Osz; do zip_song src "$scratch/root/in/$name"; done
snapshot root >before
for jobs in 1 3; do
  rm -rf root/out
  run root 0 in out --jobs $jobs
  expect_new root before "./out/A/map [4K].bmson" ./out/A/audio.mp3 ./out/A/sb/hit.wav ./out/A/preview.ogg
  expect_err <<'EOF'
tapscribe: [Warning] in/A.OSZ: map [4K].osu: missing file bg.jpg
tapscribe: [Warning] in/A.Osz: not converted: its folder out/A and that of in/A.OSZ overlap
tapscribe: [Warning] in/A.osz: not converted: its folder out/A and that of in/A.OSZ overlap
tapscribe: 3 songs: 1 chart written, 0 maps of other modes skipped, 0 failed, 2 files copied, 1 preview made, 3 warnings
EOF
done

# An archive in place beside a song folder that its folder holds: the input is kept.
label=archive-around-a-song-folder
rm -rf root c nest && mkdir -p root/Songs/A && song c && mv c root/Songs/A/C
mkdir -p nest/C && cp -r src/. nest/C/ && zip_song nest "$scratch/root/Songs/A.osz"
snapshot root >before
run root 0 Songs
expect_new root before "./Songs/A/C/map [4K].bmson" ./Songs/A/C/preview.ogg
expect_err <<'EOF'
tapscribe: [Warning] Songs/A/C: map [4K].osu: missing file bg.jpg
tapscribe: [Warning] Songs/A.osz: not converted: its folder Songs/A and the song Songs/A/C overlap
tapscribe: 2 songs: 1 chart written, 0 maps of other modes skipped, 0 failed, 0 files copied, 1 preview made, 2 warnings
EOF

# The output named as the input: no song copies over its own files.
label=output-is-the-input
rm -rf root && mkdir -p root/Songs && cp -r src root/Songs/A
snapshot root >before
run root 0 Songs/A Songs
expect_new root before
expect_err <<'EOF'
tapscribe: [Warning] Songs/A: not converted: its folder Songs/A overlaps what it reads
tapscribe: 1 song: 0 charts written, 0 maps of other modes skipped, 0 failed, 0 files copied, 1 warning
EOF

# Links on the way to a written file are never followed, in place or to a folder: the song's
# folder as a link beside its archive (as unzip restores one), or a link inside the song folder.
# Symbolic links are POSIX's here; on Windows making one needs a privilege.
if [ "$windows" != 1 ]; then
  label=song-folder-is-a-link
  rm -rf root && mkdir -p root/in root/victim root/out && zip_song src "$scratch/root/in/X.osz"
  ln -s ../victim root/in/X && ln -s ../victim root/out/X
  snapshot root >before
  for output in "" out; do
    run root 1 in/X.osz $output
    expect_new root before
    folder=${output:-in}/X
    expect_err <<EOF
tapscribe: [Warning] in/X.osz: map [4K].osu: missing file bg.jpg
tapscribe: 1 song: 0 charts written, 0 maps of other modes skipped, 1 failed, 0 files copied, 1 warning
tapscribe: [Error] in/X.osz/map [4K].osu: file audio.mp3 not copied: Could not create folder at $folder: $folder is not a folder
EOF
  done

  label=link-inside-a-song-folder
  rm -rf root && mkdir -p root/Songs/A root/victim && cp -r src/. root/Songs/A/ && rm -r root/Songs/A/sb
  zip_song src "$scratch/root/Songs/B.osz" && mkdir root/Songs/B && ln -s ../../victim root/Songs/B/sb
  ln -s ../../victim root/Songs/A/sb
  snapshot root >before
  run root 0 Songs out
  expect_new root before "./out/A/map [4K].bmson" ./out/A/audio.mp3 ./out/A/preview.ogg "./out/B/map [4K].bmson" \
    ./out/B/audio.mp3 ./out/B/sb/hit.wav ./out/B/preview.ogg
  # In place B's key sound would go through the link: B's chart fails, and nothing of B's stays.
  run root 1 Songs
  expect_new root before "./out/A/map [4K].bmson" ./out/A/audio.mp3 ./out/A/preview.ogg "./out/B/map [4K].bmson" \
    ./out/B/audio.mp3 ./out/B/sb/hit.wav ./out/B/preview.ogg "./Songs/A/map [4K].bmson" ./Songs/A/preview.ogg
  expect_err <<'EOF'
tapscribe: [Warning] Songs/A: map [4K].osu: missing file sb/hit.wav
tapscribe: [Warning] Songs/A: map [4K].osu: missing file bg.jpg
tapscribe: [Warning] Songs/B.osz: map [4K].osu: missing file bg.jpg
tapscribe: 2 songs: 1 chart written, 0 maps of other modes skipped, 1 failed, 0 files copied, 1 preview made, 3 warnings
tapscribe: [Error] Songs/B.osz/map [4K].osu: file sb/hit.wav not copied: Could not create folder at Songs/B/sb: Songs/B/sb is not a folder
EOF
fi

# A beatmap larger than any real one is refused before it is read, whatever else it is (here a
# sparse file of 300 MB, which takes no disk); the song's other maps still convert.
label=beatmap-too-large
rm -rf root && mkdir -p root/Songs && cp -r src root/Songs/A && truncate -s 300M "root/Songs/A/big [7K].osu"
snapshot root >before
run root 1 Songs out
expect_new root before "./out/A/map [4K].bmson" ./out/A/audio.mp3 ./out/A/sb/hit.wav ./out/A/preview.ogg
expect_err <<'EOF'
tapscribe: [Warning] Songs/A: map [4K].osu: missing file bg.jpg
tapscribe: 1 song: 1 chart written, 0 maps of other modes skipped, 1 failed, 2 files copied, 1 preview made, 1 warning
tapscribe: [Error] Songs/A/big [7K].osu: the beatmap is larger than 128 MiB
EOF

# The cases below run one song, in/S, four ways from the same start: to a folder (named, and
# found inside in/) and in place (named, and found), with one job and four. written: the files
# each writes, by their names under the song's output ("copy:" for one written only to a
# folder); the output's own folder is out/S or in/S. Standard error must be $scratch/want-out
# to a folder and $scratch/want-in in place; check_files <output> checks what they hold.
check_files() { :; }
everywhere() { # everywhere <status> <written>...
  local status=$1 jobs arguments output
  shift
  for jobs in 1 4; do
    for arguments in "in/S out" "in out" "in/S" "in"; do
      rm -rf root && cp -a start root
      snapshot root >before
      read -ra words <<<"$arguments"
      run root "$status" "${words[@]}" --jobs $jobs $format
      output=./in/S
      [ "${words[1]:-}" = out ] && output=./out/S
      local paths=()
      for file in "$@"; do
        case $file in
          copy:*) [ "$output" = ./out/S ] && paths+=("$output/${file#copy:}") ;;
          *) paths+=("$output/$file") ;;
        esac
      done
      expect_new root before "${paths[@]}"
      if [ "$output" = ./out/S ]; then expect_err <"$scratch/want-out"; else expect_err <"$scratch/want-in"; fi
      check_files "root/$output"
    done
  done
}
# same <file> <bytes>: the file holds just these bytes.
same() { [ "$(cat "$1" 2>/dev/null)" = "$2" ] || fail "$1 holds $(head -c 100 "$1" 2>/dev/null), not $2"; }
# map_playing <sound>: a beatmap whose key sound is <sound> rather than sb\hit.wav.
map_playing() { beatmap 3 4 | sed "s/sb\\\\hit\\.wav/$1/"; }

# A name for players that a file of the song has: the Korean key sound's ASCII name is
# file-e21acad2dd525219.wav, which the song also holds (and map b plays). The key sound takes
# the next name; the song's own file is copied as it is, and in place never replaced.
label=ascii-name-taken
rm -rf start && mkdir -p start/in/S && mp3 >start/in/S/audio.mp3
map_playing '드럼.wav' >start/in/S/a.osu && map_playing 'file-e21acad2dd525219.wav' >start/in/S/b.osu
printf 'RIFF drum' >'start/in/S/드럼.wav' && printf 'RIFF real' >start/in/S/file-e21acad2dd525219.wav
format="--format bms"
cat >"$scratch/want-out" <<'EOF'
tapscribe: [Warning] in/S: missing file bg.jpg, used by 2 maps
tapscribe: 1 song: 2 charts written, 0 maps of other modes skipped, 0 failed, 3 files copied, 1 preview made, 1 warning
EOF
cat >"$scratch/want-in" <<'EOF'
tapscribe: [Warning] in/S: missing file bg.jpg, used by 2 maps
tapscribe: 1 song: 2 charts written, 0 maps of other modes skipped, 0 failed, 1 file copied, 1 preview made, 1 warning
EOF
check_files() {
  same "$1/file-e21acad2dd525219-2.wav" 'RIFF drum'
  same "$1/file-e21acad2dd525219.wav" 'RIFF real'
  grep -q 'WAV.. file-e21acad2dd525219-2.wav' "$1/a.bms" || fail "a.bms does not play the key sound's name"
  grep -q 'WAV.. file-e21acad2dd525219.wav' "$1/b.bms" || fail "b.bms does not play the song's own file"
}
everywhere 0 a.bms b.bms preview.ogg file-e21acad2dd525219-2.wav copy:audio.mp3 copy:file-e21acad2dd525219.wav

# A chart named as a file the song plays: map a's chart a.bmson would replace the key sound
# a.bmson that map b plays (in place, the song's own file). Map a fails alone; b's chart, its
# files and the preview are written.
label=chart-named-as-a-played-file
rm -rf start && mkdir -p start/in/S && mp3 >start/in/S/audio.mp3 && printf 'RIFF sound' >start/in/S/a.bmson
beatmap 3 4 >start/in/S/a.osu && map_playing a.bmson >start/in/S/b.osu
format=
for placement in out in; do
  copied=2 && [ $placement = in ] && copied=0
  cat >"$scratch/want-$placement" <<EOF
tapscribe: [Warning] in/S: b.osu: missing file bg.jpg
tapscribe: 1 song: 1 chart written, 0 maps of other modes skipped, 1 failed, $copied files copied, 1 preview made, 1 warning
tapscribe: [Error] in/S/a.osu: its chart a.bmson would replace a file of that name the song plays
EOF
done
check_files() { same "$1/a.bmson" 'RIFF sound'; }
everywhere 1 b.bmson preview.ogg copy:audio.mp3 copy:a.bmson

# The song's own audio named preview.ogg and tagged as a clip of ours (any tagger writes the
# comment): it is the song's, copied and played as it is, and the clip takes preview2.ogg.
if command -v sox >/dev/null && command -v oggenc >/dev/null; then
  label=song-audio-tagged-as-a-preview
  rm -rf start && mkdir -p start/in/S
  sox -n -r 8000 -c 1 -b 16 "$scratch/tone.wav" synth 3 sine 440 &&
    oggenc -Q -c 'TAPSCRIBE_PREVIEW=2 00000000 0 -1 preview.ogg' -o start/in/S/preview.ogg "$scratch/tone.wav" || exit 1
  beatmap 3 4 | sed 's/AudioFilename: audio.mp3/AudioFilename: preview.ogg/; s/sb\\hit.wav//' >start/in/S/a.osu
  for placement in out in; do
    copied=1 && [ $placement = in ] && copied=0
    copies=$([ $copied = 1 ] && echo "1 file" || echo "0 files")
    cat >"$scratch/want-$placement" <<EOF
tapscribe: [Warning] in/S: a.osu: missing file bg.jpg
tapscribe: 1 song: 1 chart written, 0 maps of other modes skipped, 0 failed, $copies copied, 1 preview made, 1 warning
EOF
  done
  check_files() {
    cmp -s "$1/preview.ogg" start/in/S/preview.ogg || fail "the song's preview.ogg is not the song's"
    grep -q '"preview_music": *"preview2.ogg"' "$1/a.bmson" || fail "a.bmson does not name preview2.ogg"
  }
  everywhere 0 a.bmson preview2.ogg copy:preview.ogg
else
  echo "song-audio-tagged-as-a-preview: skipped (needs sox and oggenc)"
fi

# A map whose chart's name is too long for the file system (the .osu's 254 bytes fit, the
# .bmson's 256 do not) fails alone: the other map's chart, its copy and the preview stay.
label=chart-name-too-long
long=$(printf 'x%.0s' $(seq 250))
rm -rf start && mkdir -p start/in/S && mp3 >start/in/S/audio.mp3
beatmap 3 4 | sed 's/sb\\hit.wav//' >"start/in/S/$long.osu" && beatmap 3 4 | sed 's/sb\\hit.wav//' >start/in/S/b.osu
for placement in out in; do
  copies="1 file" && [ $placement = in ] && copies="0 files"
  cat >"$scratch/want-$placement" <<EOF
tapscribe: [Warning] in/S: missing file bg.jpg, used by 2 maps
tapscribe: 1 song: 1 chart written, 0 maps of other modes skipped, 1 failed, $copies copied, 1 preview made, 1 warning
tapscribe: [Error] in/S/$long.osu: chart $long.bmson not written: Could not write file at $placement/S/$long.bmson
EOF
done
check_files() { :; }
everywhere 1 b.bmson preview.ogg copy:audio.mp3

# Re-runs over an archive updated in place of the first: to a folder and in place, named and
# found inside in/, with one job and four. first and second: the archives of the runs, as
# in/X.osz; want-1 and want-2 their standard error; check_files <output> after the second.
rerun_everywhere() {
  local jobs arguments output
  for jobs in 1 4; do
    for arguments in "in/X.osz out" "in out" "in/X.osz" "in"; do
      rm -rf root && mkdir -p root/in && cp first root/in/X.osz
      read -ra words <<<"$arguments"
      run root 0 "${words[@]}" --jobs $jobs
      expect_err <"$scratch/want-1"
      cp second root/in/X.osz
      run root 0 "${words[@]}" --jobs $jobs
      expect_err <"$scratch/want-2"
      output=root/in/X
      [ "${words[1]:-}" = out ] && output=root/out/X
      check_files "$output"
    done
  done
}
# zip_dateless <folder> <archive>: the folder's files zipped with the zip's "no date"
# (1980-01-01 00:00), as many tools write every member.
zip_dateless() {
  (cd "$1" && TZ=UTC "$cmake" -E tar cf "$2" --format=zip --mtime="1980-01-01 00:00:00 UTC" -- *) || exit 1
}
# poke <file> <offset>: one byte of the file changed, its size kept.
poke() { printf '\001' | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }

# An archive of dateless members updated with a key sound and an audio file of the same sizes:
# the re-run tells them by their bytes, copies both again and makes the preview again.
label=dateless-archive-updated
rm -rf v1 v2 && song v1 && printf 'RIFF hit1' >v1/sb/hit.wav && cp -r v1 v2
printf 'RIFF hit2' >v2/sb/hit.wav && poke v2/audio.mp3 600
zip_dateless v1 "$scratch/first" && zip_dateless v2 "$scratch/second"
cat >"$scratch/want-1" <<'EOF'
tapscribe: [Warning] in/X.osz: map [4K].osu: missing file bg.jpg
tapscribe: 1 song: 1 chart written, 0 maps of other modes skipped, 0 failed, 2 files copied, 1 preview made, 1 warning
EOF
cat >"$scratch/want-2" <<'EOF'
tapscribe: [Warning] in/X.osz: map [4K].osu: missing file bg.jpg
tapscribe: 1 song: 0 charts written, 0 maps of other modes skipped, 0 failed, 2 files copied, 1 preview made, 1 file left unchanged, 1 warning
EOF
check_files() {
  same "$1/sb/hit.wav" 'RIFF hit2'
  copied_mp3 v2/audio.mp3 >"$scratch/copied.mp3"
  cmp -s "$1/audio.mp3" "$scratch/copied.mp3" || fail "$1/audio.mp3 is not the updated one"
}
rerun_everywhere

# Two audio files of one size and date, and an update that drops the first and its map: the
# other's clip now takes preview.ogg, and is made again rather than taken for the first's.
label=same-size-audio-dropped
rm -rf v1 v2 && mkdir -p v1/sb v2 && printf 'RIFF hit' >v1/sb/hit.wav && mp3 >v1/a.mp3 && mp3 >v1/b.mp3 && poke v1/b.mp3 600
beatmap 3 4 | sed 's/audio\.mp3/a.mp3/' >v1/a.osu && beatmap 3 4 | sed 's/audio\.mp3/b.mp3/' >v1/b.osu
cp -r v1/. v2/ && rm v2/a.osu v2/a.mp3
zip_dateless v1 "$scratch/first" && zip_dateless v2 "$scratch/second"
cat >"$scratch/want-1" <<'EOF'
tapscribe: [Warning] in/X.osz: missing file bg.jpg, used by 2 maps
tapscribe: 1 song: 2 charts written, 0 maps of other modes skipped, 0 failed, 3 files copied, 2 previews made, 1 warning
EOF
cat >"$scratch/want-2" <<'EOF'
tapscribe: [Warning] in/X.osz: b.osu: missing file bg.jpg
tapscribe: 1 song: 1 chart written, 0 maps of other modes skipped, 0 failed, 0 files copied, 1 preview made, 2 files left unchanged, 1 warning
EOF
check_files() {
  grep -aq 'TAPSCRIBE_PREVIEW=2 [0-9a-f]* [0-9]* -1 b\.mp3' "$1/preview.ogg" || fail "$1/preview.ogg is not b.mp3's clip"
  grep -q '"preview_music": *"preview.ogg"' "$1/b.bmson" || fail "b.bmson does not name preview.ogg"
}
rerun_everywhere

# A full disk (a tmpfs of 200 KB, where the system lets this user mount one): the song's audio
# does not fit, its chart fails with the copy's line and nothing the song wrote stays.
label=full-disk
rm -rf root && mkdir -p root/in/S root/out && beatmap 3 4 >root/in/S/a.osu
(mp3 && head -c 400000 /dev/zero) >root/in/S/audio.mp3
if [ "$windows" != 1 ] && [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=200k tmpfs root/out 2>/dev/null; then
  trap 'umount "$scratch/root/out" 2>/dev/null; rm -rf "$scratch"' EXIT
  snapshot root >before
  for jobs in 1 4; do
    for arguments in "in/S out" "in out"; do
      read -ra words <<<"$arguments"
      run root 1 "${words[@]}" --jobs $jobs
      expect_new root before
      expect_err <<'EOF'
tapscribe: [Warning] in/S: a.osu: missing file sb/hit.wav
tapscribe: [Warning] in/S: a.osu: missing file bg.jpg
tapscribe: 1 song: 0 charts written, 0 maps of other modes skipped, 1 failed, 0 files copied, 2 warnings
tapscribe: [Error] in/S/a.osu: file audio.mp3 not copied: Could not write file at out/S/audio.mp3
EOF
    done
  done
  umount root/out
else
  echo "full-disk: skipped (needs root to mount a tmpfs)"
fi

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "strangers' songs: all cases passed"
