"""Songs of clicks at known times, and what the players hear of the charts made from them.

  sync.py make ROOT                  ROOT/src/folders/SONG/ and ROOT/src/osz/SONG.osz, and the
                                     same songs with maps on a 2 ms grid in ROOT/src-bms/
  sync.py measure ROOT CLASSPATH     reads ROOT/out/{folders,osz}/SONG/, ROOT/inplace/SONG/ and
                                     their .bms runs, ROOT/out/bms-{folders,osz}/ and ROOT/bms-inplace/
  sync.py song OSZ OUT CLASSPATH     a real song's archive and its copy converted to OUT

Every beatmap times its notes to the clicks as osu! sounds them; every decoder that a player
ships must then sound each click at its chart note's time, within TOLERANCE_MS, and a player
that guesses a copied MP3's length from its first frame must hold the song whole and at most
one bit-rate step longer.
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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sounds import (LAME_DELAY, MPEG1_KBPS, MPEG2_KBPS, chirp, encode as encode_lossy,  # noqa: E402
                    envelope_peak, first_frame, mp3_frames, osu_lag, write_wav)
import bms_times  # noqa: E402

TOLERANCE_MS = 1.0
# Times that osu! sounds the clicks at: whole multiples of 20 ms, so that every rate below puts
# them on a whole sample, and unevenly spaced, so that no click is mistaken for its neighbour.
CLICK_MS = [1000, 1720, 2380, 3120, 3800, 4540]
SONG_SECONDS = 5.5
CLICK_LOW_HZ = 500  # a click is a chirp from here to 5 kHz
V4_LATE_MS = 24  # osu! plays a beatmap of format v4 and below this much later


@dataclass(frozen=True)
class Song:
    name: str
    rate: int
    channels: int
    encoding: str  # cbr (Info tag), vbr (Xing tag), notag (lame -t), vbrnotag (-V 2 -t), ogg, wav
    version: int = 14
    start: str = ""  # loud: noise first, a dense first frame; quiet: noise after a silent start

    @property
    def audio(self):
        return "click." + {"ogg": "ogg", "wav": "wav"}.get(self.encoding, "mp3")

    @property
    def mp3(self):
        return self.encoding in ("cbr", "vbr", "notag", "vbrnotag")

    @property
    def osu_lag(self):
        """Samples by which osu! sounds the source late: gapless for a LAME tag, not without."""
        return osu_lag("notag" if self.encoding == "vbrnotag" else self.encoding)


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
    # VBR whose first frame is far from its average: denser (a player that guesses the length
    # by it would cut the song) or thinner (it would hold minutes of silence).
    Song("vbr-loud-44k", 44100, 2, "vbr", start="loud"),
    Song("vbr-quiet-44k", 44100, 2, "vbr", start="quiet"),
    Song("vbrnotag-loud-44k", 44100, 2, "vbrnotag", start="loud"),
    Song("vbrnotag-quiet-44k", 44100, 1, "vbrnotag", start="quiet"),
    Song("vbr-loud-22k", 22050, 2, "vbr", start="loud"),
    Song("vbr-quiet-22k", 22050, 1, "vbr", start="quiet"),
    Song("vbrnotag-loud-22k", 22050, 1, "vbrnotag", start="loud"),
    Song("vbrnotag-quiet-22k", 22050, 2, "vbrnotag", start="quiet"),
]
NOISE_LEVEL = 0.1  # far under a click's correlation peak
NOISE_SPLIT_S = 0.6  # loud: noise before; quiet: noise after (the first click sounds at 1 s)

# Where each run of the program wrote its charts, and in which format. A run in place is for
# beatoraja alone, on the file as osu! has it; a copied song is for browsers too. The .bms
# charts are timed as a BMS player times them (bms_times.py).
OUTPUTS = [("folder", "out/folders", ".bmson"), ("osz", "out/osz", ".bmson"), ("in place", "inplace", ".bmson"),
           ("bms folder", "out/bms-folders", ".bms"), ("bms osz", "out/bms-osz", ".bms"),
           ("bms in place", "bms-inplace", ".bms")]


# Making the songs


def source_wav(song, path):
    """Clicks placed so that osu! sounds each at its CLICK_MS time."""
    samples = np.zeros(int(SONG_SECONDS * song.rate))
    split = int(NOISE_SPLIT_S * song.rate)
    noise = np.random.default_rng(7).normal(0, NOISE_LEVEL, len(samples))
    if song.start == "loud":
        samples[:split] = noise[:split]
    elif song.start == "quiet":
        samples[split:] = noise[split:]
    shape = chirp(song.rate, CLICK_LOW_HZ)
    for ms in CLICK_MS:
        start = ms * song.rate // 1000 - song.osu_lag
        samples[start:start + len(shape)] += shape
    write_wav(path, samples, song.rate, song.channels)


def encode(song, wav, out):
    if song.encoding == "wav":
        shutil.copyfile(wav, out)
    elif song.encoding == "vbrnotag":
        subprocess.run(["lame", "--quiet", "-V", "2", "-t", wav, out], check=True)
    else:
        encode_lossy(song.encoding, wav, out)


def check_encoding(song, path):
    """The encoders must have made what the case says, or the ground truth means nothing."""
    if not song.mp3:
        return
    with open(path, "rb") as f:
        data = f.read()
    rate, tag, name, delay = first_frame(data[:4096])
    if song.start:
        frames = mp3_frames(data)[1 if tag else 0:]
        first, average = frames[0][1], average_kbps(frames, rate)
        dense = first > 1.3 * average if song.start == "loud" else first < average / 1.3
        assert dense, f"{song.name}: a first frame of {first} kb/s against an average of {average:.0f}"
    expected_tag = {"cbr": "Info", "vbr": "Xing", "notag": None, "vbrnotag": None}[song.encoding]
    assert rate == song.rate, f"{song.name}: lame wrote {rate} Hz"
    assert tag == expected_tag, f"{song.name}: tag frame {tag}, expected {expected_tag}"
    if tag:
        assert name.startswith("LAME"), f"{song.name}: encoder name {name!r}"
        assert delay == LAME_DELAY, f"{song.name}: encoder delay {delay}, expected {LAME_DELAY}"


# The timing point of a map: for bmson an offset and a tempo that put no click on a beat; for
# .bms one whose grid slots (192 a measure) are 2 ms apart, so that every click lies on a slot
# and only the song's placement can put a note off its click.
OFF_BEAT_TIMING = "37,468.75,4,2,0,100,1,0"
ON_GRID_TIMING = "0,96,4,2,0,100,1,0"


def beatmap(song, timing=OFF_BEAT_TIMING):
    """A 7-key map with one note on every click, as osu! sounds it."""
    late = V4_LATE_MS if song.version <= 4 else 0
    objects = [f"{int((i % 7 + 0.5) * 512 / 7)},192,{ms - late},1,0,0:0:0:0:" for i, ms in enumerate(CLICK_MS)]
    lines = [f"osu file format v{song.version}", "",
             "[General]", f"AudioFilename: {song.audio}", "Mode: 3", "",
             "[Metadata]", "Title:Clicks", "Artist:Sync", f"Version:{song.name}", "",
             "[Difficulty]", "CircleSize:7", "OverallDifficulty:8", "",
             "[TimingPoints]", timing, "",
             "[HitObjects]", *objects, ""]
    return "\r\n".join(lines)


def make(root):
    for tree, timing in (("src", OFF_BEAT_TIMING), ("src-bms", ON_GRID_TIMING)):
        folders, archives = os.path.join(root, tree, "folders"), os.path.join(root, tree, "osz")
        os.makedirs(archives)
        for song in SONGS:
            folder = os.path.join(folders, song.name)
            os.makedirs(folder)
            if tree == "src":
                wav = os.path.join(root, song.name + ".wav")
                source_wav(song, wav)
                encode(song, wav, os.path.join(folder, song.audio))
                check_encoding(song, os.path.join(folder, song.audio))
            else:
                shutil.copy(os.path.join(root, "src/folders", song.name, song.audio), folder)
            with open(os.path.join(folder, song.name + ".osu"), "w", newline="") as f:
                f.write(beatmap(song, timing))
            with zipfile.ZipFile(os.path.join(archives, song.name + ".osz"), "w") as z:
                for name in (song.audio, song.name + ".osu"):
                    z.write(os.path.join(folder, name), name)


# What a player that guesses a song's length makes of its frames (sounds.mp3_frames)


def average_kbps(frames, rate):
    return sum(f[2] for f in frames) * 8 * rate / (sum(f[3] for f in frames) * 1000)


def guessed_length(path):
    """The samples that FMOD (Lunatic Vibes, without FMOD_ACCURATETIME) gives an MP3 without a
    Xing or Info frame: the file's size × 8 / the first frame's bit rate; and the next standard
    bit rate above that one."""
    with open(path, "rb") as f:
        data = f.read()
    rate, tag, _, _ = first_frame(data[:4096])
    assert tag is None, f"{path}: a copy with a {tag} frame"
    version, kbps = mp3_frames(data)[0][:2]
    table = MPEG1_KBPS if version == 3 else MPEG2_KBPS
    above = table[min(table.index(kbps) + 1, len(table) - 1)]
    return len(data) * 8 * rate // (kbps * 1000), above / kbps


def fmod_samples(path, pcm, channels, rate):
    """What the guessing player holds of a decoding of every frame: cut or padded with silence
    to its guessed length; and why the length is wrong, if it is: shorter than the decoding
    (the song cut) or longer than it by more than one bit-rate step (silence held for nothing)."""
    decoded = len(pcm) // channels
    length, step = guessed_length(path)
    held = np.zeros(length * channels, pcm.dtype)
    held[:min(len(pcm), len(held))] = pcm[:len(held)]
    # A frame's worth of slack: a constant rate's padding leaves the guess a byte short.
    why = ""
    if length < decoded - 1152:
        why = f"cut: {length} samples of {decoded}"
    elif length > decoded * step + 1152:
        why = f"held long: {length} samples for {decoded}"
    return held, why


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


def jlayer_clicks(paths, raws, classpath, guessed):
    """beatoraja's decoding of each file, in one JVM: the click times of each, and why its
    length is wrong. Where guessed says, as Lunatic Vibes holds it: every frame decoded alike
    (the copy has no tag frame to drop), at the length it guesses."""
    if not paths:
        return []
    args = [a for pair in zip(paths, raws) for a in pair]
    lines = subprocess.run(["java", "-cp", classpath, "JLayerDecode", *args],
                           check=True, capture_output=True, text=True).stdout.split()
    results = []
    for i, (path, raw) in enumerate(zip(paths, raws)):
        rate, channels, pcm, why = int(lines[2 * i]), int(lines[2 * i + 1]), np.fromfile(raw, "<i2"), ""
        if guessed[i]:
            pcm, why = fmod_samples(path, pcm, channels, rate)
        results.append((click_times(mono(pcm, channels), rate), why))
    return results


def click_times(samples, rate):
    """Each click's start in ms: the peaks of the signal's correlation with the click."""
    shape = chirp(rate, CLICK_LOW_HZ)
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


def decoding(decoder):
    """What decodes as the player does: JLayer for beatoraja; JLayer at FMOD's guessed length
    for Lunatic Vibes; plain ffmpeg for osu! (gapless as it is for a LAME MP3, 1105 samples late
    without the tag, as is every player), browsers, and every player's Ogg and WAV."""
    return {"beatoraja": "jlayer", "Lunatic Vibes": "fmod"}.get(decoder, "ffmpeg")


def decode_all(files, classpath, scratch):
    """{(decoding, path): (click times, why the length is wrong)}; each distinct file decoded
    once each way, copies being common, and ffmpeg beside the JVM."""
    contents = {}
    for decoder, path in files:
        with open(path, "rb") as f:
            contents.setdefault((decoder, hashlib.sha1(f.read()).hexdigest()), []).append(path)
    jlayer = [key for key in contents if key[0] in ("jlayer", "fmod")]
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        jobs = {key: pool.submit(ffmpeg_clicks, contents[key][0], os.path.join(scratch, key[1] + ".wav"))
                for key in contents if key[0] == "ffmpeg"}
        raws = [os.path.join(scratch, key[0] + key[1] + ".raw") for key in jlayer]
        results = dict(zip(jlayer, jlayer_clicks([contents[key][0] for key in jlayer], raws, classpath,
                                                 [key[0] == "fmod" for key in jlayer])))
        results.update({key: (job.result(), "") for key, job in jobs.items()})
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
        for label, folder, extension in OUTPUTS:
            base = os.path.join(root, folder, song.name)
            reader = bms_times.note_times if extension == ".bms" else chart_times
            try:
                notes = reader(os.path.join(base, song.name + extension), song.audio)
            except (OSError, ValueError, KeyError) as error:
                notes = f"chart unreadable: {error}"
            if not song.mp3:
                decoders = ["ffmpeg"]
            elif label.endswith("in place"):
                decoders = ["beatoraja"]
            else:
                decoders = ["beatoraja", "browser", "Lunatic Vibes"]
            rows += [(song, label, d, os.path.join(base, song.audio), notes) for d in decoders]

    heard = decode_all({(decoding(d), path) for _, _, d, path, notes in rows
                        if os.path.exists(path) and not isinstance(notes, str)}, classpath, scratch)
    print(f"{'song':<18} {'input':<9} {'decoder':<13} {'notes':>5} {'worst ms':>9}  result")
    passed = failed = 0
    for song, label, decoder, path, notes in rows:
        if isinstance(notes, str):
            worst, why = None, notes
        elif not os.path.exists(path):
            worst, why = None, f"no audio file {path}"
        else:
            clicks, why = heard[decoding(decoder), path]
            worst, why = (None, why) if why else worst_error(clicks, notes)
        ok = worst is not None and abs(worst) <= TOLERANCE_MS
        passed, failed = passed + ok, failed + (not ok)
        count = len(notes) if not isinstance(notes, str) else "-"
        figure = f"{worst:+9.2f}".replace("-0.00", "+0.00") if worst is not None else f"{'-':>9}"
        print(f"{song.name:<18} {label:<9} {decoder:<13} {count:>5} {figure}  {'ok' if ok else 'FAIL'} {why}".rstrip())
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


# A real song: no clicks to find, so each player's decoding of the copy is laid against osu!'s of
# the original, and the lag found must be the one its chart makes up for.


def pcm_of(path, out, args=()):
    """(mono samples, rate) of ffmpeg's decoding."""
    subprocess.run(["ffmpeg", "-v", "error", "-y", *args, "-i", path, "-c:a", "pcm_s16le", out], check=True)
    with wave.open(out) as w:
        return mono(np.frombuffer(w.readframes(w.getnframes()), "<i2"), w.getnchannels()), w.getframerate()


def lag_against(reference, heard, rate):
    """How many ms later heard sounds a stretch of reference (20 s from 10 s in), by the peak of
    their cross-correlation."""
    start, size, reach = 10 * rate, 20 * rate, rate // 2
    piece = reference[start:start + size]
    window = heard[start - reach:start + size + reach]
    n = 1 << int(np.ceil(np.log2(len(window) + len(piece))))
    correlation = np.fft.irfft(np.fft.rfft(window, n) * np.conj(np.fft.rfft(piece, n)), n)[:2 * reach]
    return (int(np.argmax(correlation)) - reach) * 1000 / rate


def song(osz, out, classpath):
    scratch = os.path.join(out, "decode")
    os.makedirs(scratch, exist_ok=True)
    with zipfile.ZipFile(osz) as z:
        maps = {name: z.read(name).decode("utf-8-sig") for name in z.namelist() if name.endswith(".osu")}
        z.extract("audio.mp3", scratch)
    folder = os.path.join(out, os.path.splitext(os.path.basename(osz))[0])
    copy = os.path.join(folder, "audio.mp3")
    osu, rate = pcm_of(os.path.join(scratch, "audio.mp3"), os.path.join(scratch, "osu.wav"))
    raw = os.path.join(scratch, "copy.raw")
    lines = subprocess.run(["java", "-cp", classpath, "JLayerDecode", copy, raw],
                           check=True, capture_output=True, text=True).stdout.split()
    channels = int(lines[1])
    jlayer = np.fromfile(raw, "<i2")
    held, why = fmod_samples(copy, jlayer, channels, rate)
    heard = {"beatoraja": mono(jlayer, channels), "Lunatic Vibes": mono(held, channels),
             "browser": pcm_of(copy, os.path.join(scratch, "browser.wav"))[0]}
    failed = 0
    for name, text in sorted(maps.items()):
        bmson = os.path.join(folder, os.path.splitext(name)[0] + ".bmson")
        if not os.path.exists(bmson):
            continue  # another mode
        version = int(text.split("\n", 1)[0].split("v")[-1])
        notes = chart_times(bmson, "audio.mp3")
        objects = text.replace("\r\n", "\n").split("\n")
        times = sorted(int(line.split(",")[2]) + (V4_LATE_MS if version <= 4 else 0)
                       for line in objects[objects.index("[HitObjects]") + 1:] if line.count(",") >= 4)
        made_up = [n - t for n, t in zip(notes, times)]
        chart_lag = float(np.median(made_up))
        if len(notes) != len(times) or max(abs(m - chart_lag) for m in made_up) > TOLERANCE_MS:
            print(f"FAIL {name}: the chart's notes are not the beatmap's moved alike")
            failed += 1
        for decoder, pcm in heard.items():
            lag = lag_against(osu, pcm, rate)
            problem = why if decoder == "Lunatic Vibes" else ""
            ok = abs(lag - chart_lag) <= TOLERANCE_MS and not problem
            failed += not ok
            print(f"{name[:40]:<40} {decoder:<13} heard {lag:+7.2f} ms, chart {chart_lag:+7.2f} ms  "
                  f"{'ok' if ok else 'FAIL'} {problem}".rstrip())
    length, _ = guessed_length(copy)
    print(f"Lunatic Vibes holds {length / rate:.2f} s of a decoding of {len(jlayer) // channels / rate:.2f} s")
    return 1 if failed else 0


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    elif sys.argv[1] == "song":
        sys.exit(song(sys.argv[2], sys.argv[3], sys.argv[4]))
    else:
        sys.exit(measure(sys.argv[2], sys.argv[3]))
