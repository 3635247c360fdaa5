"""Songs of clicks at known times, and what the players hear of the charts made from them.

  sync.py make ROOT                  ROOT/src/folders/SONG/ and ROOT/src/osz/SONG.osz
  sync.py measure ROOT CLASSPATH     reads ROOT/out/{folders,osz}/SONG/ and ROOT/inplace/SONG/

Every beatmap times its notes to the clicks as osu! sounds them; every decoder that a player
ships must then sound each click at its chart note's time, within TOLERANCE_MS.
"""
import hashlib
import json
import os
import shutil
import subprocess
import sys
import wave
import zipfile
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass

import numpy as np

TOLERANCE_MS = 1.0
# Times that osu! sounds the clicks at: whole multiples of 20 ms, so that every rate below puts
# them on a whole sample, and unevenly spaced, so that no click is mistaken for its neighbour.
CLICK_MS = [1000, 1720, 2380, 3120, 3800, 4540]
SONG_SECONDS = 5.5
LAME_DELAY = 576  # LAME's encoder delay; checked against every tag it writes
DECODER_DELAY = 529  # what any MP3 decoder adds ahead of the first sample
V4_LATE_MS = 24  # osu! plays a beatmap of format v4 and below this much later


@dataclass(frozen=True)
class Song:
    name: str
    rate: int
    channels: int
    encoding: str  # cbr (Info tag), vbr (Xing tag), notag (lame -t), ogg, wav
    version: int = 14

    @property
    def audio(self):
        return "click." + {"ogg": "ogg", "wav": "wav"}.get(self.encoding, "mp3")

    @property
    def mp3(self):
        return self.encoding in ("cbr", "vbr", "notag")

    @property
    def osu_lag(self):
        """Samples by which osu! sounds the source late: gapless for a LAME tag, not without."""
        return LAME_DELAY + DECODER_DELAY if self.encoding == "notag" else 0


SONGS = [
    Song("cbr-44k", 44100, 2, "cbr"),
    Song("vbr-44k", 44100, 2, "vbr"),
    Song("notag-44k", 44100, 2, "notag"),
    Song("cbr-44k-mono", 44100, 1, "cbr"),  # the tag sits elsewhere in a mono frame
    Song("cbr-48k", 48000, 1, "cbr"),
    Song("vbr-48k", 48000, 1, "vbr"),
    Song("notag-48k", 48000, 1, "notag"),
    Song("cbr-22k", 22050, 2, "cbr"),  # MPEG-2: frames of 576 samples
    Song("vbr-22k", 22050, 1, "vbr"),
    Song("notag-22k", 22050, 2, "notag"),
    Song("ogg-44k", 44100, 2, "ogg"),
    Song("ogg-48k", 48000, 1, "ogg"),
    Song("ogg-22k", 22050, 2, "ogg"),
    Song("wav-44k", 44100, 2, "wav"),
    Song("v4-ogg-44k", 44100, 2, "ogg", 4),
    Song("v4-cbr-44k", 44100, 2, "cbr", 4),
]

# Where each run of the program wrote its charts. A run in place is for beatoraja alone, on the
# file as osu! has it; a copied song is for browsers too.
OUTPUTS = [("folder", "out/folders"), ("osz", "out/osz"), ("in place", "inplace")]


def click_shape(rate):
    """A 10 ms chirp, 500 Hz to 5 kHz: its correlation has one sharp peak, and every encoder
    here keeps that band."""
    t = np.arange(int(rate * 0.010)) / rate
    phase = 2 * np.pi * (500 * t + (5000 - 500) / (2 * 0.010) * t * t)
    return 0.5 * np.sin(phase) * np.hanning(len(t))


# Making the songs


def write_wav(path, samples, rate, channels):
    pcm = np.round(np.clip(samples, -1, 1) * 32767).astype("<i2")
    with wave.open(path, "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(np.repeat(pcm, channels).tobytes())


def source_wav(song, path):
    """Clicks placed so that osu! sounds each at its CLICK_MS time."""
    samples = np.zeros(int(SONG_SECONDS * song.rate))
    shape = click_shape(song.rate)
    for ms in CLICK_MS:
        start = ms * song.rate // 1000 - song.osu_lag
        samples[start:start + len(shape)] += shape
    write_wav(path, samples, song.rate, song.channels)


def encode(song, wav, out):
    commands = {
        "cbr": ["lame", "--quiet", "--cbr", "-b", "128", wav, out],
        "vbr": ["lame", "--quiet", "-V", "2", wav, out],
        "notag": ["lame", "--quiet", "-t", "--cbr", "-b", "128", wav, out],
        "ogg": ["oggenc", "--quiet", "-q", "5", "-o", out, wav],
    }
    if song.encoding == "wav":
        shutil.copyfile(wav, out)
    else:
        subprocess.run(commands[song.encoding], check=True)


def first_frame(data):
    """(sample rate, tag name or None, encoder name, encoder delay) of an MP3's first frame."""
    pos = 0
    if data[:3] == b"ID3":
        pos = 10 + ((data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9])
    assert data[pos] == 0xFF and data[pos + 1] & 0xE0 == 0xE0, "no MP3 frame where expected"
    version = (data[pos + 1] >> 3) & 3  # 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    rates = {3: (44100, 48000, 32000), 2: (22050, 24000, 16000), 0: (11025, 12000, 8000)}
    rate = rates[version][(data[pos + 2] >> 2) & 3]
    mono = data[pos + 3] >> 6 == 3
    side_info = (17 if mono else 32) if version == 3 else (9 if mono else 17)
    tag = pos + 4 + side_info
    if data[tag:tag + 4] not in (b"Xing", b"Info"):
        return rate, None, "", None
    name = data[tag + 120:tag + 129].rstrip(b"\0").decode("latin-1")
    delay = (data[tag + 141] << 4) | (data[tag + 142] >> 4)
    return rate, data[tag:tag + 4].decode(), name, delay


def check_encoding(song, path):
    """The encoders must have made what the case says, or the ground truth means nothing."""
    if not song.mp3:
        return
    with open(path, "rb") as f:
        rate, tag, name, delay = first_frame(f.read(4096))
    expected_tag = {"cbr": "Info", "vbr": "Xing", "notag": None}[song.encoding]
    assert rate == song.rate, f"{song.name}: lame wrote {rate} Hz"
    assert tag == expected_tag, f"{song.name}: tag frame {tag}, expected {expected_tag}"
    if tag:
        assert name.startswith("LAME"), f"{song.name}: encoder name {name!r}"
        assert delay == LAME_DELAY, f"{song.name}: encoder delay {delay}, expected {LAME_DELAY}"


def beatmap(song):
    """A 7-key map with one note on every click, as osu! sounds it."""
    late = V4_LATE_MS if song.version <= 4 else 0
    objects = [f"{int((i % 7 + 0.5) * 512 / 7)},192,{ms - late},1,0,0:0:0:0:" for i, ms in enumerate(CLICK_MS)]
    lines = [f"osu file format v{song.version}", "",
             "[General]", f"AudioFilename: {song.audio}", "Mode: 3", "",
             "[Metadata]", "Title:Clicks", "Artist:Sync", f"Version:{song.name}", "",
             "[Difficulty]", "CircleSize:7", "OverallDifficulty:8", "",
             # An offset and a tempo that put no click on a beat.
             "[TimingPoints]", "37,468.75,4,2,0,100,1,0", "",
             "[HitObjects]", *objects, ""]
    return "\r\n".join(lines)


def make(root):
    folders, archives = os.path.join(root, "src/folders"), os.path.join(root, "src/osz")
    os.makedirs(archives)
    for song in SONGS:
        folder = os.path.join(folders, song.name)
        os.makedirs(folder)
        wav = os.path.join(root, song.name + ".wav")
        source_wav(song, wav)
        encode(song, wav, os.path.join(folder, song.audio))
        check_encoding(song, os.path.join(folder, song.audio))
        with open(os.path.join(folder, song.name + ".osu"), "w", newline="") as f:
            f.write(beatmap(song))
        with zipfile.ZipFile(os.path.join(archives, song.name + ".osz"), "w") as z:
            for name in (song.audio, song.name + ".osu"):
                z.write(os.path.join(folder, name), name)


# Reading the charts


def chart_times(path, audio):
    """Each key note's time in ms from the start of the song's audio, sorted."""
    with open(path, encoding="utf-8") as f:
        chart = json.load(f)
    resolution = chart["info"]["resolution"]
    bpms = sorted((e["y"], e["bpm"]) for e in chart.get("bpm_events", []))
    stops = chart.get("stop_events", [])

    def ms(y):
        total, at, bpm = 0.0, 0, chart["info"]["init_bpm"]
        for change, new_bpm in bpms:
            if change >= y:
                break
            total += (change - at) * 60000 / (bpm * resolution)
            at, bpm = change, new_bpm
        total += (y - at) * 60000 / (bpm * resolution)
        for stop in stops:
            if stop["y"] < y:
                total += stop["duration"] * 60000 / (bpm_at(stop["y"]) * resolution)
        return total

    def bpm_at(y):
        bpm = chart["info"]["init_bpm"]
        for change, new_bpm in bpms:
            if change <= y:
                bpm = new_bpm
        return bpm

    starts = [n["y"] for c in chart["sound_channels"] if c["name"] == audio for n in c["notes"]]
    if len(starts) != 1:
        raise ValueError(f"{len(starts)} notes of the audio channel {audio!r}, expected 1")
    start = ms(starts[0])
    keys = [n["y"] for c in chart["sound_channels"] if c["name"] != audio for n in c["notes"] if n["x"] > 0]
    return sorted(ms(y) - start for y in keys)


def beatmap_times(path, version):
    """The notes of a beatmap as osu! plays them."""
    with open(path, encoding="utf-8", newline="") as f:
        lines = f.read().split("\r\n")
    objects = lines[lines.index("[HitObjects]") + 1:]
    late = V4_LATE_MS if version <= 4 else 0
    return [int(line.split(",")[2]) + late for line in objects if line]


# Decoding and finding the clicks


def mono(pcm, channels):
    return pcm.reshape(-1, channels).astype(float).mean(axis=1) / 32768


def ffmpeg_clicks(path, out):
    """Plain ffmpeg, as browsers decode: a LAME MP3 gapless. Ogg and WAV as every player does."""
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", path, "-c:a", "pcm_s16le", out], check=True)
    with wave.open(out) as w:
        pcm = np.frombuffer(w.readframes(w.getnframes()), "<i2")
        return click_times(mono(pcm, w.getnchannels()), w.getframerate())


def jlayer_clicks(paths, raws, classpath):
    """beatoraja's decoding of each file, in one JVM: the click times of each."""
    if not paths:
        return []
    args = [a for pair in zip(paths, raws) for a in pair]
    lines = subprocess.run(["java", "-cp", classpath, "JLayerDecode", *args],
                           check=True, capture_output=True, text=True).stdout.split()
    return [click_times(mono(np.fromfile(raw, "<i2"), int(lines[2 * i + 1])), int(lines[2 * i]))
            for i, raw in enumerate(raws)]


def click_times(samples, rate):
    """Each click's start in ms: the peaks of the signal's correlation with the click."""
    shape = click_shape(rate)
    n = 1 << int(np.ceil(np.log2(len(samples) + len(shape))))
    correlation = np.fft.irfft(np.fft.rfft(samples, n) * np.conj(np.fft.rfft(shape, n)), n)[:len(samples)]
    strength = np.abs(correlation)
    peaks, guard, first = [], int(0.3 * rate), strength.max()
    while len(peaks) < 4 * len(CLICK_MS):
        k = int(np.argmax(strength))
        if strength[k] < 0.3 * first:
            break
        peaks.append(envelope_peak(correlation, k, rate))
        strength[max(k - guard, 0):k + guard] = 0
    return sorted(p * 1000 / rate for p in peaks)


def envelope_peak(correlation, k, rate):
    """The top of the correlation's envelope near sample k, to a fraction of a sample: the
    largest swing alone may be a neighbouring cycle of the chirp."""
    start = max(k - int(0.005 * rate), 0)
    piece = correlation[start:k + int(0.005 * rate)]
    m = len(piece)
    weights = np.zeros(m)  # the analytic signal, whose magnitude is the envelope
    weights[0] = 1
    weights[1:(m + 1) // 2] = 2
    if m % 2 == 0:
        weights[m // 2] = 1
    envelope = np.abs(np.fft.ifft(np.fft.fft(piece) * weights))
    j = int(np.argmax(envelope[1:-1])) + 1
    a, b, c = envelope[j - 1:j + 2]
    return start + j + 0.5 * (a - c) / (a - 2 * b + c)


def decoding(decoder):
    """What decodes as the player does: JLayer for beatoraja; plain ffmpeg for osu! (gapless
    as it is for a LAME MP3, 1105 samples late without the tag, as is every player), browsers,
    and every player's Ogg and WAV."""
    return "jlayer" if decoder == "beatoraja" else "ffmpeg"


def decode_all(files, classpath, scratch):
    """{(decoding, path): click times}; each distinct file decoded once each way, copies
    being common, and ffmpeg beside the JVM."""
    contents = {}
    for decoder, path in files:
        with open(path, "rb") as f:
            contents.setdefault((decoder, hashlib.sha1(f.read()).hexdigest()), []).append(path)
    jlayer = [key for key in contents if key[0] == "jlayer"]
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        jobs = {key: pool.submit(ffmpeg_clicks, contents[key][0], os.path.join(scratch, key[1] + ".wav"))
                for key in contents if key[0] == "ffmpeg"}
        raws = [os.path.join(scratch, key[1] + ".raw") for key in jlayer]
        results = dict(zip(jlayer, jlayer_clicks([contents[key][0] for key in jlayer], raws, classpath)))
        results.update({key: job.result() for key, job in jobs.items()})
    return {(key[0], path): results[key] for key in contents for path in contents[key]}


def worst_error(heard, notes):
    """(the largest error in ms, heard minus note, or None, and why not)."""
    if len(heard) != len(notes):
        return None, f"{len(heard)} clicks heard, {len(notes)} notes"
    errors = [h - n for h, n in zip(heard, notes)]
    return max(errors, key=abs), ""


def measure(root, classpath):
    scratch = os.path.join(root, "decode")
    os.makedirs(scratch, exist_ok=True)
    # (song, input, decoder, audio file, note times or an error)
    rows = []
    for song in SONGS:
        source = os.path.join(root, "src/folders", song.name)
        rows.append((song, "source", "osu!", os.path.join(source, song.audio),
                     beatmap_times(os.path.join(source, song.name + ".osu"), song.version)))
        for label, folder in OUTPUTS:
            base = os.path.join(root, folder, song.name)
            try:
                notes = chart_times(os.path.join(base, song.name + ".bmson"), song.audio)
            except (OSError, ValueError, KeyError) as error:
                notes = f"chart unreadable: {error}"
            if not song.mp3:
                decoders = ["ffmpeg"]
            elif label == "in place":
                decoders = ["beatoraja"]
            else:
                decoders = ["beatoraja", "browser"]
            rows += [(song, label, d, os.path.join(base, song.audio), notes) for d in decoders]

    heard = decode_all({(decoding(d), path) for _, _, d, path, notes in rows
                        if os.path.exists(path) and not isinstance(notes, str)}, classpath, scratch)
    print(f"{'song':<14} {'input':<9} {'decoder':<10} {'notes':>5} {'worst ms':>9}  result")
    passed = failed = 0
    for song, label, decoder, path, notes in rows:
        if isinstance(notes, str):
            worst, why = None, notes
        elif not os.path.exists(path):
            worst, why = None, f"no audio file {path}"
        else:
            worst, why = worst_error(heard[decoding(decoder), path], notes)
        ok = worst is not None and abs(worst) <= TOLERANCE_MS
        passed, failed = passed + ok, failed + (not ok)
        count = len(notes) if not isinstance(notes, str) else "-"
        figure = f"{worst:+9.2f}".replace("-0.00", "+0.00") if worst is not None else f"{'-':>9}"
        print(f"{song.name:<14} {label:<9} {decoder:<10} {count:>5} {figure}  {'ok' if ok else 'FAIL'} {why}".rstrip())
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        sys.exit(measure(sys.argv[2], sys.argv[3]))
