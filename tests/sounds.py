"""Sounds that the audio tests make and find again: the encoders they are made with, the chirp
that marks a known time, and how a chirp's time is read back to a fraction of a sample."""
import subprocess
import wave

import numpy as np

LAME_DELAY = 576  # LAME's encoder delay: every tag it writes must say it, or no time here holds
DECODER_DELAY = 529  # what any MP3 decoder adds ahead of the first sample
MP3_ENCODINGS = ("cbr", "vbr", "notag")


def osu_lag(encoding):
    """Samples by which osu! sounds the source late: none for a LAME tag, which says what to
    drop; without one (lame -t) both delays are heard."""
    return LAME_DELAY + DECODER_DELAY if encoding == "notag" else 0


def encode(encoding, wav, out):
    """cbr (lame, Info tag), vbr (lame -V 2, Xing tag), notag (lame -t) or ogg (oggenc)."""
    commands = {
        "cbr": ["lame", "--quiet", "--cbr", "-b", "128", wav, out],
        "vbr": ["lame", "--quiet", "-V", "2", wav, out],
        "notag": ["lame", "--quiet", "-t", "--cbr", "-b", "128", wav, out],
        "ogg": ["oggenc", "--quiet", "-q", "5", "-o", out, wav],
    }
    subprocess.run(commands[encoding], check=True)


def chirp(rate, low_hz):
    """A 10 ms chirp from low_hz to 5 kHz: its correlation has one sharp peak, and every encoder
    here keeps that band."""
    t = np.arange(int(rate * 0.010)) / rate
    phase = 2 * np.pi * (low_hz * t + (5000 - low_hz) / (2 * 0.010) * t * t)
    return 0.5 * np.sin(phase) * np.hanning(len(t))


def write_wav(path, samples, rate, channels):
    """16-bit PCM, the one channel of samples in each of channels."""
    pcm = np.round(np.clip(samples, -1, 1) * 32767).astype("<i2")
    with wave.open(path, "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(np.repeat(pcm, channels).tobytes())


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


# MP3 frames, as a player that guesses a song's length reads them

MPEG1_KBPS = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
MPEG2_KBPS = [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]


def mp3_frames(data):
    """(version, kb/s, bytes, samples) of each frame from the first, past any ID3v2 tag, up to
    the first bytes that are none (an ID3v1 tag)."""
    pos, frames = 0, []
    if data[:3] == b"ID3":
        pos = 10 + ((data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9])
    while pos + 4 <= len(data) and data[pos] == 0xFF and data[pos + 1] & 0xE0 == 0xE0:
        version, index = (data[pos + 1] >> 3) & 3, data[pos + 2] >> 4
        if index in (0, 15):
            break
        kbps = (MPEG1_KBPS if version == 3 else MPEG2_KBPS)[index]
        rate = {3: (44100, 48000, 32000), 2: (22050, 24000, 16000), 0: (11025, 12000, 8000)}[version][(data[pos + 2] >> 2) & 3]
        length = (144000 if version == 3 else 72000) * kbps // rate + ((data[pos + 2] >> 1) & 1)
        frames.append((version, kbps, length, 1152 if version == 3 else 576))
        pos += length
    return frames
