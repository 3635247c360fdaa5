#!/usr/bin/env python3
"""Hostile audio files for run-audio-strangers.sh, each small to make: make-hostile-audio.py KIND OUT.

ogg-chain: a real link (the OGG given as a third argument) followed by 30,000 (or the fourth
argument's) links of headers and one packet, 190 bytes each. ogg-codebooks: Vorbis headers whose setup declares 256
codebooks of 8,388,607 entries in 3 kB. ogg-comment: a comment header of 2 MiB. wav-list: a
1,680-byte PCM WAV whose LIST chunk declares 0xFFFFFFF8 bytes before its data. riff-htk: RIFF of
another kind. wav-mp3: MP3 frames in a WAV (format tag 0x55). mp3-damaged: 60 s of silent
frames, the one at 30 s with its rate bits changed. mp3-free: 60 s of free-format frames.
"""
import struct
import sys


def crc_table():
    table = []
    for index in range(256):
        value = index << 24
        for _ in range(8):
            value = ((value << 1) ^ 0x04C11DB7 if value & 0x80000000 else value << 1) & 0xFFFFFFFF
        table.append(value)
    return table


CRC_TABLE = crc_table()


def crc(data):
    value = 0
    for byte in data:
        value = ((value << 8) & 0xFFFFFFFF) ^ CRC_TABLE[(value >> 24) ^ byte]
    return value


def page(packet, serial, sequence, flags, granule=0):
    # One packet on one page (at most 255 * 255 - 1 bytes here).
    lacing = bytes([255] * (len(packet) // 255) + [len(packet) % 255])
    header = b"OggS" + bytes([0, flags]) + struct.pack("<qIII", granule, serial, sequence, 0) + bytes([len(lacing)]) + lacing
    raw = header + packet
    return raw[:22] + struct.pack("<I", crc(raw)) + raw[26:]


def pages(packet, serial, sequence, flags):
    # A packet over as many pages as it takes, 255 segments each.
    out = b""
    chunk = 255 * 255
    for start in range(0, len(packet) + 1, chunk):
        piece = packet[start:start + chunk]
        last = start + chunk > len(packet)
        lacing = bytes([255] * (len(piece) // 255) + ([len(piece) % 255] if last else []))
        header = b"OggS" + bytes([0, flags | (1 if start else 0)]) + struct.pack("<qIII", 0, serial, sequence, 0)
        raw = header + bytes([len(lacing)]) + lacing + piece
        out += raw[:22] + struct.pack("<I", crc(raw)) + raw[26:]
        sequence += 1
        flags = 0
    return out, sequence


def identification(rate=8000, channels=1):
    return b"\x01vorbis" + struct.pack("<IBIiii", 0, channels, rate, 0, 0, 0) + bytes([0xB8, 1])


def comments(size=0):
    return b"\x03vorbis" + struct.pack("<I", size) + b"v" * size + struct.pack("<I", 0) + b"\x01"


class Bits:
    def __init__(self):
        self.value, self.count = 0, 0

    def put(self, value, bits):
        self.value |= value << self.count
        self.count += bits

    def bytes(self):
        return self.value.to_bytes((self.count + 7) // 8, "little")


def codebooks():
    bits = Bits()
    bits.put(255, 8)
    for _ in range(256):
        bits.put(0x564342, 24), bits.put(1, 16), bits.put(8388607, 24), bits.put(0, 1), bits.put(0, 1)
        bits.put(0, 13)  # the start of the lengths, which the packet ends long before
    return b"\x05vorbis" + bits.bytes()


def tiny_setup():
    # The least a decoder takes: one codebook of two 1-bit codes, one floor 1 with no
    # partitions, one residue, one mapping and one mode.
    bits = Bits()
    bits.put(0, 8)
    bits.put(0x564342, 24), bits.put(1, 16), bits.put(2, 24), bits.put(0, 1), bits.put(0, 1), bits.put(0, 5), bits.put(0, 5)
    bits.put(0, 4)
    bits.put(0, 6), bits.put(0, 16)  # time domain transforms
    bits.put(0, 6), bits.put(1, 16), bits.put(0, 5), bits.put(0, 2), bits.put(4, 4)  # floor 1
    bits.put(0, 6), bits.put(0, 16), bits.put(0, 24), bits.put(0, 24), bits.put(0, 24), bits.put(0, 6), bits.put(0, 8)
    bits.put(0, 3), bits.put(0, 1)  # residue 0, one classification without books
    bits.put(0, 6), bits.put(0, 16), bits.put(0, 1), bits.put(0, 1), bits.put(0, 2), bits.put(0, 8), bits.put(0, 8), bits.put(0, 8)
    bits.put(0, 6), bits.put(0, 1), bits.put(0, 16), bits.put(0, 16), bits.put(0, 8)  # mode
    bits.put(1, 1)
    return b"\x05vorbis" + bits.bytes()


def tiny_link(serial):
    # The headers, and an audio packet of one byte on a page of its own with a granule: a link
    # that libvorbisfile takes whole.
    return (page(identification(), serial, 0, 2) + page(comments(), serial, 1, 0) + page(tiny_setup(), serial, 2, 0) +
            page(b"\0", serial, 3, 4, 256))


def headers(comment, setup):
    out = page(identification(), 1, 0, 2)
    body, sequence = pages(comment, 1, 1, 0)
    return out + body + page(setup, 1, sequence, 4)


def wav(chunks, kind=b"WAVE"):
    return b"RIFF" + struct.pack("<I", 4 + len(chunks)) + kind + chunks


def fmt(tag, channels, rate, bits):
    block = channels * bits // 8
    return b"fmt " + struct.pack("<IHHIIHH", 16, tag, channels, rate, rate * block, block, bits)


def frames(count, change=lambda index, header: header):
    # MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, mono: 417 bytes of silence each.
    out = bytearray()
    for index in range(count):
        out += change(index, bytes([0xFF, 0xFB, 0x90, 0xC4])) + bytes(413)
    return bytes(out)


def main(kind, path, *rest):
    if kind == "ogg-chain":
        data = open(rest[0], "rb").read() + b"".join(tiny_link(1000 + n) for n in range(int(rest[1]) if rest[1:] else 30000))
    elif kind == "ogg-codebooks":
        data = headers(comments(), codebooks())
    elif kind == "ogg-comment":
        data = headers(comments(2 << 20), codebooks())
    elif kind == "wav-list":
        body = fmt(1, 1, 8000, 16) + b"LIST" + struct.pack("<I", 0xFFFFFFF8) + b"INFO"
        data = wav(body + b"data" + struct.pack("<I", 1680 - 12 - len(body) - 8) + bytes(1680 - 12 - len(body) - 8))
    elif kind == "riff-htk":
        data = b"RIFF" + struct.pack("<I", 40) + b"HTK " + bytes(40)
    elif kind == "wav-mp3":
        mp3 = frames(40)
        data = wav(fmt(0x55, 1, 44100, 0)[:-2] + b"\0\0" + b"data" + struct.pack("<I", len(mp3)) + mp3)
    elif kind == "mp3-damaged":
        data = frames(2297, lambda index, header: header[:2] + bytes([header[2] | 0x04]) + header[3:] if index == 1148 else header)
    elif kind == "mp3-free":
        data = frames(2297, lambda index, header: header[:2] + bytes([header[2] & 0x0F]) + header[3:])
    else:
        sys.exit("unknown kind " + kind)
    open(path, "wb").write(data)


main(*sys.argv[1:])
