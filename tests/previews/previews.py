"""Songs of a steady tone with short markers at known times, and the preview clips made of them.

  previews.py make ROOT                  ROOT/src/folders/SONG/
  previews.py measure ROOT LABEL=DIR...  the previews of each output folder (ROOT/DIR/SONG/)
  previews.py retime ROOT SONG MS        sets the PreviewTime of SONG's maps in ROOT/src/folders

A clip must start where the map's PreviewTime is (40 % of the track when it is -1 or past the
end), as osu! plays the track: each marker within the clip sounds at its time minus the start,
within TOLERANCE_MS. It lasts 15 s or to the track's end, is one channel at the
track's rate, and fades in and out over 0.5 s: the steady tone is heard rising from silence and
falling back to it.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import wave
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from sounds import (LAME_DELAY, MP3_ENCODINGS, chirp, encode as encode_lossy, envelope_peak,  # noqa: E402
                    first_frame, mp3_frames, osu_lag, write_wav)

CLIP_S = 15.0
FADE_S = 0.5
START_SHARE = 0.4
TONE_HZ = 250  # a whole number of periods in every 40 ms window at every rate below
TONE_LEVEL = 0.2
MARKER_LOW_HZ = 1000  # a marker is a chirp from here to 5 kHz, well above the tone
# Where markers sit, in s from the clip's start: before the clip and after its end they must not
# be heard. Clear of the fades, so that each is heard at its full level.
MARKERS_S = (-1.5, 0.8, 6.37, 13.9, 15.6)
# Every decoder here seeks to the sample, MP3's too (a frame is 1152 samples): 0.3 ms allows
# for a chirp through a lossy clip, and an MP3 whose encoder and decoder delays were kept
# (1105 samples, 23 ms at 48 kHz) fails.
TOLERANCE_MS = 0.3


_untagged_frames = {}


def untagged_frames(rate, channels, seconds):
    """How many frames lame -t writes for a track of that length: counted in what it writes of
    silence as long, as its padding at the end follows no simple rule."""
    key = (rate, channels, seconds)
    if key not in _untagged_frames:
        with tempfile.TemporaryDirectory() as scratch:
            wav, mp3 = os.path.join(scratch, "silence.wav"), os.path.join(scratch, "silence.mp3")
            write_wav(wav, np.zeros(int(round(seconds * rate))), rate, channels)
            encode_lossy("notag", wav, mp3)
            with open(mp3, "rb") as f:
                _untagged_frames[key] = len(mp3_frames(f.read()))
    return _untagged_frames[key]


@dataclass(frozen=True)
class Track:
    audio: str
    # cbr (lame, Info tag), vbr (lame -V 2, Xing tag), notag (lame -t), ogg, wav (16-bit), wavf (float)
    encoding: str
    rate: int
    channels: int
    preview_time: int  # ms; -1 takes 40 % of the track; None: the map has no PreviewTime line
    seconds: float = 40.0
    markers: tuple = MARKERS_S

    @property
    def frames(self):
        """The track's length as osu! plays it: without a tag, every sample of every frame, the
        encoder's padding at the end included, as nothing says where the music ends."""
        if self.encoding == "notag":
            return untagged_frames(self.rate, self.channels, self.seconds) * 1152
        return int(round(self.seconds * self.rate)) + self.osu_lag

    @property
    def osu_lag(self):
        """Samples by which osu! sounds the source late: none for a LAME tag, which says what to
        drop; without one both delays are heard."""
        return osu_lag(self.encoding)

    def start(self, preview_time):
        """The clip's first frame, as osu! plays the track from the preview time."""
        preview_time = -1 if preview_time is None else preview_time
        at = int(np.floor(preview_time * self.rate / 1000 + 0.5))
        return at if 0 <= preview_time and at < self.frames else int(self.frames * START_SHARE)

    def clip_frames(self, start):
        return min(int(round(CLIP_S * self.rate)), self.frames - start)


@dataclass(frozen=True)
class Song:
    name: str
    tracks: tuple
    own_preview: bool = False  # the song holds a preview.ogg of its own, which must stay
    expected_names: tuple = ("preview.ogg",)  # the clip each track's chart names


def one(name, *args, **kwargs):
    return Song(name, (Track("audio." + {"wav": "wav", "wavf": "wav", "ogg": "ogg"}.get(args[0], "mp3"),
                             *args, **kwargs),))


SONGS = [
    one("cbr-44k", "cbr", 44100, 2, 12345),
    one("vbr-44k", "vbr", 44100, 2, 20012),
    one("cbr-48k", "cbr", 48000, 1, 7777),
    one("vbr-48k", "vbr", 48000, 2, 12345),
    one("cbr-44k-at-0", "cbr", 44100, 2, 0),  # from the first sample, LAME's delay dropped
    one("notag-44k", "notag", 44100, 2, 12345),  # no tag: the delays are the song's, as osu! plays it
    one("notag-48k", "notag", 48000, 1, 7777),
    one("ogg-44k", "ogg", 44100, 2, 9001),
    one("ogg-48k", "ogg", 48000, 1, 12345),
    one("wav-44k", "wav", 44100, 2, 3333),
    one("wavf-48k", "wavf", 48000, 1, 12345),
    one("cbr-44k-unset", "cbr", 44100, 2, -1),
    one("ogg-48k-unset", "ogg", 48000, 2, -1),
    one("notag-44k-unset", "notag", 44100, 2, -1),  # no tag tells the length: the frames do
    one("notag-48k-unset", "notag", 48000, 1, -1),
    one("cbr-44k-no-line", "cbr", 44100, 2, None),  # no PreviewTime at all: -1, as the game reads it
    one("vbr-44k-past-end", "vbr", 44100, 2, 45000),
    one("wav-44k-at-end", "wav", 44100, 1, 40000),  # the track's length: just past its last sample
    one("vbr-48k-short", "vbr", 48000, 2, 12000, seconds=20.0),  # 8 s to the end
    one("ogg-44k-short", "ogg", 44100, 1, 14321, seconds=20.0),
    one("wav-48k-short", "wav", 48000, 2, 8000, seconds=16.0),
    # Two tracks, a map each: a clip of each, the second named preview2.ogg, with markers of
    # their own so that a clip of the other track is told apart.
    Song("two-tracks", (Track("first.mp3", "cbr", 44100, 2, 5000),
                        Track("second.ogg", "ogg", 48000, 1, 10000, markers=(-1.2, 1.3, 9.1, 11.45, 15.3))),
         expected_names=("preview.ogg", "preview2.ogg")),
    Song("own-preview", (Track("audio.mp3", "vbr", 44100, 2, 11111),), own_preview=True,
         expected_names=("preview2.ogg",)),
]


def map_name(song, index):
    return f"{song.name} [{index}].osu"


# Making the songs


def source_samples(track):
    """The tone throughout, and the markers placed as osu! sounds them from the preview time."""
    n = int(round(track.seconds * track.rate))
    samples = TONE_LEVEL * np.sin(2 * np.pi * TONE_HZ * np.arange(n) / track.rate)
    shape = chirp(track.rate, MARKER_LOW_HZ)
    start = track.start(track.preview_time)
    for s in track.markers:
        at = start + int(round(s * track.rate)) - track.osu_lag
        if 0 <= at and at + len(shape) <= n:
            samples[at:at + len(shape)] += shape
    return samples


def encode(track, wav, out):
    sox = {"wav": ["sox", wav, out], "wavf": ["sox", wav, "-e", "floating-point", "-b", "32", out]}
    if track.encoding in sox:
        subprocess.run(sox[track.encoding], check=True)
    else:
        encode_lossy(track.encoding, wav, out)
    if track.encoding in MP3_ENCODINGS:
        with open(out, "rb") as f:
            rate, tag, name, delay = first_frame(f.read(4096))
        expected = {"cbr": "Info", "vbr": "Xing", "notag": None}[track.encoding]
        assert rate == track.rate and tag == expected and (not tag or name.startswith("LAME") and delay == LAME_DELAY), \
            f"{out}: lame wrote {rate} Hz, tag {tag} by {name!r}, delay {delay}"


def beatmap(song, index, track):
    lines = ["osu file format v14", "",
             "[General]", f"AudioFilename: {track.audio}", "AudioLeadIn: 0",
             *([] if track.preview_time is None else [f"PreviewTime: {track.preview_time}"]),
             "Mode: 3", "",
             "[Metadata]", "Title:Markers", "Artist:Previews", f"Version:{song.name} {index}", "",
             "[Difficulty]", "CircleSize:7", "OverallDifficulty:8", "",
             "[TimingPoints]", "0,500,4,2,0,100,1,0", "",
             "[HitObjects]", "36,192,1000,1,0,0:0:0:0:", "256,192,2000,1,0,0:0:0:0:", ""]
    return "\r\n".join(lines)


def make_song(root, song):
    folder = os.path.join(root, "src/folders", song.name)
    os.makedirs(folder)
    for index, track in enumerate(song.tracks, 1):
        wav = os.path.join(root, f"{song.name}-{index}.wav")
        write_wav(wav, source_samples(track), track.rate, track.channels)
        encode(track, wav, os.path.join(folder, track.audio))
        os.remove(wav)
        with open(os.path.join(folder, map_name(song, index)), "w", newline="") as f:
            f.write(beatmap(song, index, track))
    if song.own_preview:
        wav = os.path.join(root, song.name + "-own.wav")
        write_wav(wav, 0.3 * np.sin(2 * np.pi * 440 * np.arange(44100) / 44100), 44100, 1)
        subprocess.run(["oggenc", "--quiet", "-o", os.path.join(folder, "preview.ogg"), wav], check=True)
        os.remove(wav)


def make(root):
    os.makedirs(os.path.join(root, "src/folders"))
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        list(pool.map(lambda song: make_song(root, song), SONGS))


def retime(root, name, ms):
    folder = os.path.join(root, "src/folders", name)
    for file in os.listdir(folder):
        if file.endswith(".osu"):
            path = os.path.join(folder, file)
            with open(path, encoding="utf-8", newline="") as f:
                text = f.read()
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(re.sub(r"PreviewTime: -?\d+", f"PreviewTime: {ms}", text))


# Reading the charts and the clips


def preview_time_of(root, song, index):
    """The map's PreviewTime; -1, as osu! reads it, where the map has none."""
    with open(os.path.join(root, "src/folders", song.name, map_name(song, index)), encoding="utf-8") as f:
        found = re.search(r"^PreviewTime: *(-?\d+)", f.read(), re.M)
    return int(found.group(1)) if found else -1


def named_preview(folder, song, index):
    """The clip the chart of the map names, or None."""
    stem = map_name(song, index)[:-len(".osu")]
    bmson, bms = os.path.join(folder, stem + ".bmson"), os.path.join(folder, stem + ".bms")
    if os.path.exists(bmson):
        with open(bmson, encoding="utf-8") as f:
            return json.load(f)["info"].get("preview_music")
    if os.path.exists(bms):
        with open(bms, encoding="utf-8", errors="replace") as f:
            found = re.findall(r"^#PREVIEW (.*?)\r?$", f.read(), re.M)
        return found[0] if len(found) == 1 else None
    return None


def decode(path, out):
    """oggdec, libvorbisfile's decoder: (samples as floats, rate, channels)."""
    subprocess.run(["oggdec", "--quiet", "-o", out, path], check=True)
    with wave.open(out) as w:
        pcm = np.frombuffer(w.readframes(w.getnframes()), "<i2")
        return pcm.astype(float) / 32768, w.getframerate(), w.getnchannels()


def band(samples, low=None, high=None, rate=44100):
    spectrum = np.fft.rfft(samples)
    hz = np.fft.rfftfreq(len(samples), 1 / rate)
    if low is not None:
        spectrum[hz < low] = 0
    if high is not None:
        spectrum[hz > high] = 0
    return np.fft.irfft(spectrum, len(samples))


def marker_times(samples, rate):
    """Each marker's start in s: the peaks of the (tone-free) signal's correlation with the
    marker, each at least a third as strong as a marker at full level."""
    shape = chirp(rate, MARKER_LOW_HZ)
    n = 1 << int(np.ceil(np.log2(len(samples) + len(shape))))
    correlation = np.fft.irfft(np.fft.rfft(band(samples, low=600, rate=rate), n) * np.conj(np.fft.rfft(shape, n)),
                               n)[:len(samples)]
    strength = np.abs(correlation)
    full, guard, peaks = float(np.dot(shape, shape)), int(0.3 * rate), []
    while len(peaks) < 20:
        k = int(np.argmax(strength))
        if strength[k] < full / 3:
            break
        peaks.append(envelope_peak(correlation, k, rate) / rate)
        strength[max(k - guard, 0):k + guard] = 0
    return sorted(peaks)


def fade_levels(samples, rate):
    """The tone's level, over that in the clip's middle, in 40 ms windows at both ends: at the
    very edge, a quarter through the fade's half second, and past the fade."""
    tone = band(samples, high=600, rate=rate)
    window = int(0.040 * rate)

    def level(at):
        piece = tone[at:at + window]
        return float(np.sqrt(np.mean(piece * piece)))

    n = len(tone)
    middle = np.median([level(at) for at in range(int(1.0 * rate), n - int(1.0 * rate), window)])
    edge = int(0.010 * rate)
    head = [float(np.sqrt(np.mean(tone[:edge] ** 2))), level(int(0.23 * rate)), level(int(0.62 * rate))]
    tail = [float(np.sqrt(np.mean(tone[n - edge:] ** 2))),
            level(n - int(0.27 * rate)), level(n - int(0.66 * rate))]
    return [x / middle for x in head], [x / middle for x in tail]


def fades_ok(head, tail):
    # Silence at the edge; half the level halfway through a 0.5 s linear fade; the full level after.
    return all(x[0] < 0.05 and abs(x[1] - 0.5) < 0.1 and abs(x[2] - 1) < 0.1 for x in (head, tail))


def check_clip(root, label, folder, song, index, track, scratch):
    """(a table row, problems) for the clip the chart of one map names."""
    problems = []
    preview_time = preview_time_of(root, song, index)
    expected_name = song.expected_names[index - 1]
    name = named_preview(folder, song, index)
    row = {"song": song.name + (f" {index}" if len(song.tracks) > 1 else ""), "input": label,
           "pt": preview_time, "worst": None, "length": None, "fades": None}
    if name != expected_name:
        return row, [f"the chart names {name!r} as its preview, expected {expected_name!r}"]
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        return row, [f"no file {name}"]
    samples, rate, channels = decode(path, os.path.join(scratch, f"{label}-{song.name}-{index}.wav"))
    if rate != track.rate or channels != 1:
        problems.append(f"{channels} channels at {rate} Hz, expected 1 at {track.rate}")
    start = track.start(preview_time)
    expected_frames = track.clip_frames(start)
    row["length"] = len(samples) / rate
    if abs(len(samples) - expected_frames) > 1:
        problems.append(f"{len(samples)} frames, expected {expected_frames}")
    heard = marker_times(samples, rate)
    shape = len(chirp(track.rate, MARKER_LOW_HZ))
    # The markers sit where the map's first PreviewTime put them: a retimed map moves them in
    # the clip. One is heard when the whole of it lies within the clip, clear of the fades.
    placed = track.start(track.preview_time)
    fade = int(FADE_S * track.rate)
    at = [placed + int(round(s * track.rate)) for s in track.markers]
    expected = [(m - start) / track.rate for m in at
                if 0 <= m <= track.frames - shape and fade <= m - start <= expected_frames - shape - fade]
    if len(heard) != len(expected):
        problems.append(f"markers heard at {[round(t, 4) for t in heard]} s, expected {[round(t, 4) for t in expected]}")
    else:
        errors = [(h - e) * 1000 for h, e in zip(heard, expected)]
        row["worst"] = max(errors, key=abs) if errors else 0.0
        if abs(row["worst"]) > TOLERANCE_MS:
            problems.append(f"a marker {row['worst']:+.2f} ms off, tolerance {TOLERANCE_MS:.2f}")
    head, tail = fade_levels(samples, rate)
    row["fades"] = (head, tail)
    if not fades_ok(head, tail):
        problems.append("fades: level at the start, 0.25 s in, 0.64 s in: " + " ".join(f"{x:.2f}" for x in head) +
                        "; at the end, 0.25 s and 0.64 s before: " + " ".join(f"{x:.2f}" for x in tail))
    return row, problems


def measure(root, outputs):
    scratch = os.path.join(root, "decode")
    os.makedirs(scratch, exist_ok=True)
    print(f"{'song':<19} {'input':<9} {'PreviewTime':>11} {'worst ms':>9} {'samples':>8} {'length s':>9} "
          f"{'in':>14} {'out':>14}  result")
    failed = 0
    for label, base in outputs:
        for song in SONGS:
            folder = os.path.join(root, base, song.name)
            for index, track in enumerate(song.tracks, 1):
                row, problems = check_clip(root, label, folder, song, index, track, scratch)
                if song.own_preview:
                    problems += own_preview_kept(root, base, song)
                failed += bool(problems)
                print(format_row(row, track, label, problems))
    print("in, out: the tone's level at the clip's edge, halfway through and past its fade of 0.5 s (0, 0.5, 1 if linear)")
    return 1 if failed else 0


def format_row(row, track, label, problems):
    def figure(value, form):
        return format(value, form) if value is not None else "-"

    worst, fades = row["worst"], row["fades"]
    return (f"{row['song']:<19} {label:<9} {row['pt']:>11} {figure(worst, '+9.2f'):>9} "
            f"{figure(worst * track.rate / 1000 if worst is not None else None, '+8.1f'):>8} "
            f"{figure(row['length'], '9.3f'):>9} "
            f"{' '.join(f'{x:.2f}' for x in fades[0]) if fades else '-':>14} "
            f"{' '.join(f'{x:.2f}' for x in fades[1]) if fades else '-':>14}  "
            f"{'FAIL ' + '; '.join(problems) if problems else 'ok'}")


def own_preview_kept(root, base, song):
    """The song's own preview.ogg, where there is one (in place), is left as it was."""
    own = os.path.join(root, base, song.name, "preview.ogg")
    if not os.path.exists(own):
        return []
    with open(own, "rb") as f, open(os.path.join(root, "src/folders", song.name, "preview.ogg"), "rb") as g:
        return [] if f.read() == g.read() else ["the song's own preview.ogg was changed"]


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    elif sys.argv[1] == "retime":
        retime(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    else:
        sys.exit(measure(sys.argv[2], [arg.split("=", 1) for arg in sys.argv[3:]]))
