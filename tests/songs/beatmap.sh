# Sourced by the song scripts.
# beatmap <mode> <key count> [extra line in General]: a small beatmap on standard output that
# uses audio.mp3, a key sound sb\hit.wav and a background bg.jpg.
beatmap() {
  printf '%s\r\n' 'osu file format v14' '' '[General]' 'AudioFilename: audio.mp3' "Mode: $1" ${3:+"$3"} '' \
    '[Metadata]' 'Title:Song' 'Artist:Artist' 'Creator:me' "Version:$2K" '' \
    '[Difficulty]' "CircleSize:$2" '' '[Events]' '0,0,"bg.jpg",0,0' '' \
    '[TimingPoints]' '0,500,4,2,1,60,1,0' '' \
    '[HitObjects]' '64,192,0,1,0,0:0:0:0:sb\hit.wav' '192,192,500,128,0,1000:0:0:0:0:' '448,192,750,1,0,0:0:0:0:'
}
