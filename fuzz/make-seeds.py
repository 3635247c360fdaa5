#!/usr/bin/env python3
"""Writes the seeds of the decoder targets (fuzz/corpus/decode_*), each a steering byte and a
small file (fuzz/FuzzDecode.h): real ones made with sox, lame and oggenc, and the hostile shapes
of songs from strangers built here; and fuzz_songs' seeds of names (fuzz/FuzzSongs.cpp).
Usage: fuzz/make-seeds.py [regressions]: with "regressions", the full-size hostile forms go to
fuzz/regressions/ too."""
import io
import os
import struct
import subprocess
import sys
import tempfile
import zipfile

ROOT = os.path.dirname(os.path.abspath(__file__))


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def tone(folder, name, seconds, rate, channels=1, *sox_options):
    path = os.path.join(folder, name)
    sox_options = sox_options or ("-b", "16")
    run("sox", "-n", "-r", str(rate), "-c", str(channels), *sox_options, path, "synth", str(seconds), "sine", "300-900")
    return path


def read(path):
    with open(path, "rb") as file:
        return file.read()


# --- Ogg ---

def ogg_crc(data):
    crc = 0
    for byte in data:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) if crc & 0x80000000 else crc << 1
            crc &= 0xFFFFFFFF
    return crc


def ogg_page(packets, serial, sequence, granule=0, flags=0):
    lacing = b""
    for packet in packets:
        lacing += b"\xff" * (len(packet) // 255) + bytes([len(packet) % 255])
    header = b"OggS" + bytes([0, flags]) + struct.pack("<qIII", granule, serial, sequence, 0) + bytes([len(lacing)]) + lacing
    page = header + b"".join(packets)
    return page[:22] + struct.pack("<I", ogg_crc(page)) + page[26:]


class Bits:
    """Vorbis packs its fields from the least significant bit."""

    def __init__(self):
        self.value, self.count = 0, 0

    def put(self, value, bits):
        self.value |= value << self.count
        self.count += bits

    def bytes(self):
        return self.value.to_bytes((self.count + 7) // 8, "little")


def huge_codebooks(books):
    """An Ogg whose setup header declares books codebooks of 8,388,607 entries each (23-bit
    codes, ordered: 28 bits tell them all), then ends: libvorbis holds 8 MB per book before it
    finds the header incomplete."""
    ident = b"\x01vorbis" + struct.pack("<IBIiii", 0, 1, 8000, 0, 16000, 0) + bytes([0xB8, 1])
    comment = b"\x03vorbis" + struct.pack("<I", 4) + b"fuzz" + struct.pack("<I", 0) + b"\x01"
    bits = Bits()
    bits.put(books - 1, 8)
    for _ in range(books):
        bits.put(0x564342, 24)  # sync
        bits.put(1, 16)         # dimensions
        bits.put(8388607, 24)   # entries
        bits.put(1, 1)          # ordered
        bits.put(22, 5)         # length 23
        bits.put(8388607, 23)   # that many of it
        bits.put(0, 4)          # no lookup
    setup = b"\x05vorbis" + bits.bytes()
    return ogg_page([ident], 7, 0, flags=2) + ogg_page([comment, setup], 7, 1)


def ogg_seeds(work):
    plain = tone(work, "plain.wav", 0.3, 8000)
    run("oggenc", "-Q", "-q", "-1", "-s", "1", plain, "-o", os.path.join(work, "plain.ogg"))
    stereo = tone(work, "stereo.wav", 0.2, 11025, 2)
    run("oggenc", "-Q", "-q", "0", "-s", "2", stereo, "-o", os.path.join(work, "stereo.ogg"))
    chain = b""
    for link in range(5):
        short = tone(work, "link.wav", 0.02, 8000)
        run("oggenc", "-Q", "-q", "-1", "-s", str(10 + link), short, "-o", os.path.join(work, "link.ogg"))
        chain += read(os.path.join(work, "link.ogg"))
    seeds = {
        "plain": b"\x00" + read(os.path.join(work, "plain.ogg")),
        "stereo-mono-mix": b"\x75" + read(os.path.join(work, "stereo.ogg")),
        "chain-of-tiny-links": b"\x86" + chain,
        "huge-codebooks": b"\x00" + huge_codebooks(2),
    }
    hostile = {"huge-codebooks-256": b"\x00" + huge_codebooks(256)}
    return seeds, hostile


# --- WAV ---

def chunk(name, body, size=None):
    padded = body + (b"\x00" if len(body) % 2 else b"")
    return name + struct.pack("<I", len(body) if size is None else size) + padded


def riff(form, *chunks, magic=b"RIFF"):
    body = form + b"".join(chunks)
    return magic + struct.pack("<I", len(body)) + body


def pcm_format(channels=1, rate=8000, bits=16):
    align = channels * bits // 8
    return chunk(b"fmt ", struct.pack("<HHIIHH", 1, channels, rate, rate * align, align, bits))


def wav_seeds(work):
    samples = bytes(range(0, 256, 2)) * 6
    huge_list = chunk(b"LIST", b"INFO" + chunk(b"INAM", b"song"), size=0xFFFFFFF8)
    rf64 = (b"RF64" + struct.pack("<I", 0xFFFFFFFF) + b"WAVE"
            + chunk(b"ds64", struct.pack("<QQQI", 36 + 24 + len(samples) + 8, len(samples), len(samples) // 2, 0))
            + pcm_format() + chunk(b"data", samples, size=0xFFFFFFFF))
    seeds = {
        "pcm16": b"\x00" + read(tone(work, "pcm16.wav", 0.05, 8000)),
        "float-stereo": b"\x35" + read(tone(work, "float.wav", 0.03, 8000, 2, "-e", "floating-point", "-b", "32")),
        "pcm24-three-channels": b"\x09" + read(tone(work, "pcm24.wav", 0.02, 8000, 3, "-b", "24")),
        "a-law": b"\xf4" + read(tone(work, "alaw.wav", 0.05, 8000, 1, "-e", "a-law")),
        "rifx": b"\x5c" + read(tone(work, "rifx.wav", 0.03, 8000, 2, "-B", "-b", "16")),
        "rf64": b"\x00" + rf64,
        "list-of-size-fffffff8": b"\x00" + riff(b"WAVE", pcm_format(), huge_list, chunk(b"data", samples)),
        "riff-not-wave": b"\x00" + riff(b"HTK ", chunk(b"data", samples)),
        "riff-avi": b"\x00" + riff(b"AVI ", chunk(b"LIST", b"hdrl" + chunk(b"avih", bytes(56)))),
        "data-before-format": b"\x04" + riff(b"WAVE", chunk(b"data", samples), pcm_format()),
    }
    return seeds, {}


# --- MP3 ---

MPEG1_KBPS = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]


def mpeg1_frames(data):
    """The offsets of an MPEG-1 layer III stream's frames, walked by their headers."""
    at = data.index(b"\xff\xfb")
    offsets = []
    while at + 4 <= len(data) and data[at] == 0xFF and data[at + 1] & 0xE0 == 0xE0:
        kbps = MPEG1_KBPS[data[at + 2] >> 4]
        rate = [44100, 48000, 32000][(data[at + 2] >> 2) & 3]
        offsets.append(at)
        at += 144000 * kbps // rate + ((data[at + 2] >> 1) & 1)
    return offsets


def mp3_seeds(work):
    def lame(name, source, *options):
        path = os.path.join(work, name)
        run("lame", "--quiet", *options, source, path)
        return read(path)

    mono44 = tone(work, "mono44.wav", 1.0, 44100)
    cbr = lame("cbr.mp3", mono44, "-b", "48", "-m", "m", "--resample", "44.1")
    frames = mpeg1_frames(cbr)
    middle = frames[len(frames) // 2]
    rate_changed = bytearray(cbr)
    rate_changed[middle + 2] ^= 0x04  # 44.1 kHz to 48 kHz, in one frame's header
    seeds = {
        "cbr-mono": b"\x00" + lame("short.mp3", tone(work, "short.wav", 0.2, 22050), "-b", "32", "-m", "m"),
        "vbr-stereo-lame-tag": b"\x8c" + lame("vbr.mp3", tone(work, "vbr.wav", 0.2, 32000, 2), "-V", "9"),
        "mpeg25-8khz": b"\x45" + lame("m25.mp3", tone(work, "m25.wav", 0.3, 8000), "-b", "8"),
        "free-format": b"\x00" + lame("free.mp3", tone(work, "free.wav", 0.2, 22050), "--freeformat", "-b", "88", "-m", "m"),
        "rate-bits-changed-midway": b"\x08" + bytes(rate_changed),
        "id3v2-then-frames": b"\xa0" + b"ID3\x03\x00\x00\x00\x00\x00\x0a" + bytes(10) + cbr[: 6 * 157],
    }
    return seeds, {}


# --- songs: names a .bms for players must settle ---

def fallback_name(name):
    """converter/PlayerChart.cpp's AsciiFileName: FNV-1a of the UTF-8 name, and its extension."""
    value = 0xCBF29CE484222325
    for byte in name.encode():
        value = ((value ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return "file-%016x.%s" % (value, name.rsplit(".", 1)[1])


def beatmap(sounds, background="bg.jpg", sample=None):
    """A 4-key beatmap playing each sound as a key sound, and sample on the storyboard."""
    notes = "".join("%d,192,%d,1,0,0:0:0:0:%s\n" % (64 + 128 * (i % 4), 500 * i, sound) for i, sound in enumerate(sounds))
    events = '0,0,"%s",0,0\n' % background + ('Sample,0,0,"%s",100\n' % sample if sample else "")
    return ("osu file format v14\n\n[General]\nAudioFilename: audio.mp3\nMode: 3\n\n[Metadata]\nTitle:t\n"
            "Version:v\n\n[Difficulty]\nCircleSize:4\n\n[Events]\n" + events
            + "\n[TimingPoints]\n0,500,4,1,0,100,1,0\n\n[HitObjects]\n" + notes)


def archive(files):
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w", zipfile.ZIP_STORED) as zip_file:
        for name, text in files.items():
            zip_file.writestr(zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0)), text)
    return data.getvalue()


def song_seeds(work):
    drum = "\ub4dc\ub7fc.wav"  # Korean: no Shift_JIS for it
    taken = fallback_name(drum)
    to_folder_bms, in_place_bms, both = b"\x20", b"\xa0", b"\x40"
    seeds = {
        "bms-names-korean-emoji": to_folder_bms + archive({
            "a.osu": beatmap([drum, "\u30c9\u30e9\u30e0.wav"], "\ubc30\uacbd.jpg", "\U0001f941.wav"),
            drum: "k", "\u30c9\u30e9\u30e0.wav": "j", "\ubc30\uacbd.jpg": "b", "\U0001f941.wav": "e", "audio.mp3": "m"}),
        "bms-fallback-name-taken": to_folder_bms + archive({
            "a.osu": beatmap([drum]), "b.osu": beatmap([taken]), drum: "korean", taken: "ascii", "audio.mp3": "m"}),
        "bms-names-differing-in-case": both + archive({
            "a.osu": beatmap(["Kick.wav", "kick.wav", "KICK.WAV"]), "Kick.wav": "1", "kick.wav": "2", "KICK.WAV": "3",
            "audio.mp3": "m"}),
        "bms-chart-named-as-a-sound": both + archive({
            "a.osu": beatmap(["s.wav"]), "b.osu": beatmap(["a.bms", "a.bmson"]), "s.wav": "s", "a.bms": "x",
            "a.bmson": "y", "audio.mp3": "m"}),
    }
    hostile = {"bms-fallback-name-taken-in-place": in_place_bms + seeds["bms-fallback-name-taken"][1:]}
    return seeds, hostile


def write(folder, seeds):
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        assert len(data) <= 16384, (name, len(data))
        with open(os.path.join(folder, name), "wb") as file:
            file.write(data)


def main():
    with tempfile.TemporaryDirectory() as work:
        for target, make in [("decode_ogg", ogg_seeds), ("decode_wav", wav_seeds), ("decode_mp3", mp3_seeds),
                             ("songs", song_seeds)]:
            seeds, hostile = make(work)
            write(os.path.join(ROOT, "corpus", target), seeds)
            if hostile and sys.argv[1:] == ["regressions"]:
                write(os.path.join(ROOT, "regressions", target), hostile)


main()
