#!/usr/bin/env bash
# Measures the song-library command: generates a library of 7-key maps in a scratch folder
# (folder and file names with blanks, quotes and non-ASCII letters, two broken maps among
# them), converts it with convert-library.sh and prints maps per second.
#
#   bench-library.sh [<maps>] [<runs>]      defaults: 1000 maps, 3 runs
#
# tapscribe is taken from PATH. Each run converts the whole library afresh (the charts of the
# run before are removed first); the library is generated once.
set -eu
maps=${1:-1000}
runs=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
command -v tapscribe >/dev/null || { echo "tapscribe is not on PATH" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
library=$scratch/Songs

# One folder per ten maps, as beatmap sets hold several difficulties.
for ((set = 0; set < (maps + 9) / 10; set++)); do
  case $((set % 4)) in
    0) name="$set Artist - Song (Mapper)" ;;
    1) name="$set it's \"quoted\" [Remix]" ;;
    2) name="$set 日本語の曲 ♪ – Ünïcödé" ;;
    3) name="$set plain_$set" ;;
  esac
  mkdir -p "$library/$name"
  echo "$name"
done >"$scratch/sets"

# Each map: two uninherited timing points (the second changes the tempo), an inherited one,
# and 600 to 1,500 notes on the seven columns, one in ten a hold.
awk -v library="$library" -v maps="$maps" -v sets="$scratch/sets" '
  BEGIN {
    srand(7)
    while ((getline line < sets) > 0) set[count++] = line
    for (i = 0; i < maps; i++) {
      path = library "/" set[int(i / 10)] "/Map " i " [" (i % 2 ? "Hard" : "Normal") "].osu"
      beat = 300 + int(rand() * 300)
      notes = 600 + int(rand() * 900)
      printf "osu file format v14\n\n[General]\nAudioFilename: audio.mp3\nAudioLeadIn: 0\n" > path
      if (i == 333 || i == 666) printf "NotAKey: 1\n" > path
      printf "Mode: 3\n\n[Metadata]\nTitle:Song %d\nArtist:Artist\nCreator:Mapper\nVersion:Map %d\n\n", i, i > path
      printf "[Difficulty]\nCircleSize:7\nOverallDifficulty:8\n\n[Events]\n0,0,\"bg.jpg\",0,0\n\n" > path
      printf "[TimingPoints]\n0,%d,4,2,0,60,1,0\n", beat > path
      printf "%d,-50,4,2,0,60,0,0\n", beat * 64 > path
      printf "%d,%d,4,2,0,60,1,0\n\n[HitObjects]\n", beat * 128, beat * 3 / 4 > path
      time = beat
      for (n = 0; n < notes; n++) {
        x = 36 + 73 * int(rand() * 7)
        time += int(beat / 4) * (1 + int(rand() * 2))
        if (rand() < 0.1)
          printf "%d,192,%d,128,0,%d:0:0:0:0:\n", x, time, time + beat > path
        else
          printf "%d,192,%d,1,0,0:0:0:0:\n", x, time > path
      }
      close(path)
    }
  }'

echo "library: $maps maps ($(du -sh "$library" | cut -f1)) in $(wc -l <"$scratch/sets") folders, $(nproc) cores"
# Wall time gives maps per second on this machine as it is; CPU time (user + system of every
# process of the run) gives what the conversions cost whatever else the machine is doing.
TIMEFORMAT='%R %U %S'
for ((run = 1; run <= runs; run++)); do
  find "$library" -name '*.bms' -delete
  status=0
  { time bash "$here/convert-library.sh" "$library" 2>"$scratch/stderr" || status=$?; } 2>"$scratch/time"
  read -r wall user system <"$scratch/time"
  converted=$(find "$library" -name '*.bms' | wc -l)
  awk -v maps="$maps" -v wall="$wall" -v user_time="$user" -v system_time="$system" -v run="$run" \
    -v converted="$converted" -v failed="$(grep -c . "$scratch/stderr")" -v status="$status" \
    -v load="$(cut -d' ' -f1 /proc/loadavg)" 'BEGIN {
      cpu = user_time + system_time
      printf "run %d: %.2f s, %.0f maps/s; CPU %.2f s, %.0f maps per CPU second; load %s" \
        " (%d converted, %d failure lines, exit %d)\n",
        run, wall, maps / wall, cpu, maps / cpu, load, converted, failed, status }'
done
echo "failure lines of the last run:"
sed "s|$scratch/||" "$scratch/stderr" | cut -c1-160
