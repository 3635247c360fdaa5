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

# mp3 [tagged]: a small MP3 on standard output: an ID3v2 tag, then silent frames (MPEG-1 Layer
# III, 128 kbit/s, 44.1 kHz, 417 bytes each). tagged: the first frame is a LAME encoder's Info
# frame (delay 576), which osu! drops with 1105 samples and a copy replaces (bytes 11 to 427).
mp3() {
  printf 'ID3\3\0\0\0\0\0\0'
  if [ "${1:-}" = tagged ]; then
    printf '\xff\xfb\x90\x64'; head -c 32 /dev/zero
    printf 'Info\0\0\0\x0f'; head -c 112 /dev/zero
    printf 'LAME3.100'; head -c 12 /dev/zero; printf '\x24\0\0'; head -c 237 /dev/zero
  fi
  for _ in 1 2 3; do printf '\xff\xfb\x90\x64'; head -c 413 /dev/zero; done
}

# copied_mp3 <file>: an mp3 above as a song folder's copy holds it: its ID3v2 tag, one silent
# frame in place of its tag frame (or ahead of its first frame), then its frames. The frame is
# at 112 kbit/s, 365 bytes: unpadded, frames of 417 bytes average 127.7 kbit/s, under 128.
copied_mp3() {
  head -c 10 "$1"
  printf '\xff\xfb\x80\x44'
  head -c 361 /dev/zero
  if [ "$(tail -c +47 "$1" | head -c 4)" = Info ]; then tail -c +428 "$1"; else tail -c +11 "$1"; fi
}
