"""A .bms chart's note times as a BMS player reckons them: measure m lasts 4 x L(m) beats
(channel 02), slot k of n sits k/n through its measure, the tempo (#BPM, channel 03 in hex,
channel 08 naming #BPMxx) changes at its slot, and a note's time is the sum of the beats before
it. Channels a player does not time by (scroll speed, SC) change nothing."""
import re
from fractions import Fraction

LINE = re.compile(r"#(\d{3})([0-9A-Za-z]{2}):(\S*)")


def _ids(payload):
    return [payload[i:i + 2] for i in range(0, len(payload) - 1, 2)]


def read(path):
    """(header definitions, {(measure, channel): [payloads]}, {measure: length})."""
    with open(path, "rb") as f:
        text = f.read().decode("cp932", errors="replace")
    defs, lines, lengths = {}, {}, {}
    for raw in text.splitlines():
        raw = raw.strip()
        match = LINE.fullmatch(raw)
        if match:
            measure, channel, payload = int(match[1]), match[2].upper(), match[3]
            if channel == "02":
                lengths[measure] = Fraction(payload)
            else:
                lines.setdefault((measure, channel), []).append(payload)
        elif raw.startswith("#") and " " in raw:
            key, value = raw[1:].split(" ", 1)
            defs[key.upper()] = value
    return defs, lines, lengths


def note_times(path, audio):
    """Each key note's time in ms from the song's start (the channel-01 note naming audio): taps
    on 1x/2x and the start of each long note on 5x/6x (read in pairs), sorted."""
    defs, lines, lengths = read(path)
    events = []  # (position as measure + fraction, kind, value)
    for (measure, channel), payloads in lines.items():
        for payload in payloads:
            ids = _ids(payload)
            for slot, code in enumerate(ids):
                if code == "00":
                    continue
                at = (measure, Fraction(slot, len(ids)))
                if channel == "03":
                    events.append((at, "tempo", float(int(code, 16))))
                elif channel == "08":
                    events.append((at, "tempo", float(defs["BPM" + code.upper()])))
                elif channel == "01":
                    events.append((at, "sound", defs.get("WAV" + code.upper())))
                elif channel[0] in "12" and channel[1] in "123456789":
                    events.append((at, "tap", channel))
                elif channel[0] in "56" and channel[1] in "123456789":
                    events.append((at, "long", channel))
    events.sort(key=lambda e: (e[0], e[1] != "tempo"))
    bpm = float(defs["BPM"])
    time, measure, fraction = 0.0, 0, Fraction(0)

    def advance(to_measure, to_fraction):
        nonlocal time, measure, fraction
        while measure < to_measure:
            time += float((1 - fraction) * 4 * lengths.get(measure, 1)) * 60000 / bpm
            measure, fraction = measure + 1, Fraction(0)
        time += float((to_fraction - fraction) * 4 * lengths.get(measure, 1)) * 60000 / bpm
        fraction = to_fraction

    start, keys, open_long = None, [], {}
    for (m, f), kind, value in events:
        advance(m, f)
        if kind == "tempo":
            bpm = value
        elif kind == "sound" and value == audio:
            if start is not None:
                raise ValueError(f"the audio {audio!r} sounds more than once")
            start = time
        elif kind == "tap":
            keys.append(time)
        elif kind == "long":
            if open_long.pop(value, None) is None:
                open_long[value] = time
                keys.append(time)
    if start is None:
        raise ValueError(f"no channel-01 note of the audio {audio!r}")
    return sorted(t - start for t in keys)
