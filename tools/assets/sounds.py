"""Sound effects made with sox and the looping theme; both encoded with lame."""
import math
import os
import random
import struct
import subprocess
import tempfile
import wave

RATE = 44100


def _run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def _sox(out_wav, *effects_chain):
    """sox -n out synth ... effects; -R keeps noise and dither repeatable."""
    _run(["sox", "-R", "-D", "-n", "-r", str(RATE), "-c", "1", "-b", "16", out_wav] + list(effects_chain))


def _cat(out_wav, parts, extra=()):
    _run(["sox", "-R", "-D"] + parts + [out_wav] + list(extra))


def _mix(out_wav, parts, extra=()):
    _run(["sox", "-R", "-D", "-m"] + parts + [out_wav] + list(extra))


def _lame(wav, mp3, bitrate=96):
    _run(["lame", "--silent", "-m", "m", "-b", str(bitrate), "--noreplaygain", "--id3v2-only",
          "--tt", os.path.splitext(os.path.basename(mp3))[0], wav, mp3])


def effects(tmp):
    """Returns {name: wav path} of every effect."""
    t = lambda n: os.path.join(tmp, n)
    out = {}
    # click: a short, soft wooden tick
    _sox(t("click.wav"), "synth", "0.07", "sine", "1900-700", "sine", "3800-1400",
         "fade", "h", "0.002", "0.07", "0.06", "gain", "-n", "-4")
    out["click"] = t("click.wav")
    # select: two bright plucked notes
    _sox(t("s1.wav"), "synth", "0.09", "pluck", "E6", "fade", "h", "0.001", "0.09", "0.03")
    _sox(t("s2.wav"), "synth", "0.22", "pluck", "B6", "fade", "h", "0.001", "0.22", "0.18")
    _cat(t("select.wav"), [t("s1.wav"), t("s2.wav")], ["gain", "-n", "-3"])
    out["select"] = t("select.wav")
    # pop: a round bubble
    _sox(t("pop.wav"), "synth", "0.13", "sine", "260:1100", "fade", "q", "0.004", "0.13", "0.09",
         "gain", "-n", "-7")
    out["pop"] = t("pop.wav")
    # pop01: coin bling, two quick bell tones
    _sox(t("b1.wav"), "synth", "0.08", "sine", "B5", "sine", "B6", "fade", "h", "0.002", "0.08", "0.02")
    _sox(t("b2.wav"), "synth", "0.32", "sine", "E6", "sine", "E7", "fade", "h", "0.002", "0.32", "0.28")
    _cat(t("pop01.wav"), [t("b1.wav"), t("b2.wav")], ["gain", "-n", "-4"])
    out["pop01"] = t("pop01.wav")
    # pop02: countdown beep
    _sox(t("pop02.wav"), "synth", "0.22", "sine", "A5", "sine", "A6", "fade", "h", "0.004", "0.22", "0.15",
         "gain", "-n", "-6")
    out["pop02"] = t("pop02.wav")
    # pop03: the tile pop, short so it can repeat quickly
    _sox(t("p3a.wav"), "synth", "0.09", "sine", "420:1500", "fade", "q", "0.002", "0.09", "0.07")
    _sox(t("p3b.wav"), "synth", "0.09", "pluck", "C7", "fade", "h", "0.001", "0.09", "0.08", "vol", "0.4")
    _mix(t("pop03.wav"), [t("p3a.wav"), t("p3b.wav")], ["gain", "-n", "-6"])
    out["pop03"] = t("pop03.wav")
    # game-win: a rising arpeggio that lands on a ringing chord
    parts = []
    for i, n in enumerate(["C5", "E5", "G5", "C6"]):
        p = t("w%d.wav" % i)
        _sox(p, "synth", "0.12", "pluck", n, "fade", "h", "0.001", "0.12", "0.02")
        parts.append(p)
    _sox(t("wc.wav"), "synth", "1.3", "pluck", "C6", "pluck", "E6", "pluck", "G6", "pluck", "C5",
         "fade", "h", "0.002", "1.3", "1.1")
    parts.append(t("wc.wav"))
    _cat(t("game-win.wav"), parts, ["reverb", "35", "50", "60", "gain", "-n", "-2"])
    out["game-win"] = t("game-win.wav")
    # game-fail: a gentle falling 'oh no'
    parts = []
    for i, (n, d) in enumerate([("G4", 0.22), ("F#4", 0.22), ("F4", 0.22), ("E4", 0.8)]):
        p = t("f%d.wav" % i)
        _sox(p, "synth", str(d), "triangle", n, "sine", n, "tremolo", "6", "30",
             "fade", "h", "0.01", str(d), str(min(0.6, d * 0.6)))
        parts.append(p)
    _cat(t("game-fail.wav"), parts, ["lowpass", "2500", "reverb", "25", "gain", "-n", "-9"])
    out["game-fail"] = t("game-fail.wav")
    return out


# --- the theme ------------------------------------------------------------------------

BPM = 112
BEAT = 60.0 / BPM
BARS = 16
NOTE = {n: i for i, n in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])}


def freq(name):
    n, octv = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((NOTE[n] + 12 * (octv + 1) - 69) / 12)


def _voice(kind, f, dur):
    n = int(dur * RATE)
    out = [0.0] * n
    tw = 2 * math.pi * f / RATE
    if kind == "marimba":
        for i in range(n):
            t = i / RATE
            a = min(1.0, t / 0.004) * math.exp(-t * 6.0)
            out[i] = a * (math.sin(tw * i) + 0.25 * math.exp(-t * 18) * math.sin(4 * tw * i))
    elif kind == "bell":
        for i in range(n):
            t = i / RATE
            a = min(1.0, t / 0.002) * math.exp(-t * 9.0)
            out[i] = a * (math.sin(tw * i) + 0.35 * math.sin(2.76 * tw * i) * math.exp(-t * 14))
    elif kind == "bass":
        for i in range(n):
            t = i / RATE
            a = min(1.0, t / 0.01) * math.exp(-t * 3.2)
            ph = (f * t) % 1.0
            tri = 4 * abs(ph - 0.5) - 1
            out[i] = a * (0.7 * tri + 0.5 * math.sin(tw * i))
    elif kind == "kick":
        ph = 0.0
        for i in range(n):
            t = i / RATE
            fr = 50 + 90 * math.exp(-t * 30)
            ph += 2 * math.pi * fr / RATE
            out[i] = math.exp(-t * 14) * math.sin(ph)
    elif kind == "shaker":
        rnd = random.Random(5)
        prev = 0.0
        for i in range(n):
            t = i / RATE
            x = rnd.uniform(-1, 1)
            hp = x - prev  # crude high-pass keeps it light
            prev = x
            out[i] = min(1.0, t / 0.003) * math.exp(-t * 60) * hp * 0.5
    return out


def theme_samples():
    total = int(round(BARS * 4 * BEAT * RATE))
    buf = [0.0] * total
    cache = {}

    def add(kind, note_or_f, start_beats, dur, vol):
        f = freq(note_or_f) if isinstance(note_or_f, str) else note_or_f
        key = (kind, round(f, 3), dur)
        if key not in cache:
            cache[key] = _voice(kind, f, dur)
        wave_ = cache[key]
        s = int(round(start_beats * BEAT * RATE))
        for i, v in enumerate(wave_):
            buf[(s + i) % total] += v * vol   # wrap round: tails carry over the loop seam

    chords = [("C", ["C4", "E4", "G4"], "C2"), ("A", ["A3", "C4", "E4"], "A1"),
              ("F", ["F3", "A3", "C4"], "F1"), ("G", ["G3", "B3", "D4"], "G1")]
    # melody per 4-bar phrase: (beat offset, note, beats)
    phrase_a = [(0, "E5", 1), (1, "G5", 1), (2, "A5", 0.5), (2.5, "G5", 0.5), (3, "E5", 1),
                (4, "C5", 1), (5, "E5", 1), (6, "D5", 2),
                (8, "C5", 1), (9, "D5", 1), (10, "E5", 0.5), (10.5, "G5", 0.5), (11, "A5", 1),
                (12, "G5", 1.5), (13.5, "E5", 0.5), (14, "D5", 2)]
    phrase_b = [(0, "A5", 1), (1, "G5", 0.5), (1.5, "E5", 0.5), (2, "G5", 1), (3, "C6", 1),
                (4, "A5", 1), (5, "G5", 1), (6, "E5", 2),
                (8, "F5", 1), (9, "E5", 0.5), (9.5, "D5", 0.5), (10, "C5", 1), (11, "D5", 1),
                (12, "E5", 1), (13, "D5", 1), (14, "C5", 1.5)]
    phrases = [phrase_a, phrase_b, phrase_a, phrase_b]
    for bar in range(BARS):
        name, triad, root = chords[bar % 4]
        b0 = bar * 4
        add("bass", root, b0, 1.4, 0.34)
        add("bass", root.replace("1", "2") if root.endswith("1") else root, b0 + 2, 1.4, 0.28)
        for k in range(8):                          # bell arpeggio in eighths
            n = triad[[0, 1, 2, 1, 0, 1, 2, 1][k]]
            n = n[:-1] + str(int(n[-1]) + 1)
            add("bell", n, b0 + k * 0.5, 0.45, 0.10 if k % 2 else 0.14)
        if bar >= 4:                                # drums join after the intro phrase
            add("kick", 1.0, b0, 0.25, 0.5)
            add("kick", 1.0, b0 + 2, 0.25, 0.42)
            for k in range(4):
                add("shaker", 1.0, b0 + k + 0.5, 0.08, 0.35)
    for p, phrase in enumerate(phrases):
        for off, note, beats in phrase:
            add("marimba", note, p * 16 + off, max(0.35, beats * BEAT * 1.6), 0.30)
    peak = max(abs(v) for v in buf) or 1.0
    scale = 0.85 / peak
    # a 4 ms ramp at both ends keeps the seam at zero however the player joins it
    ramp = int(0.004 * RATE)
    for i in range(ramp):
        g = i / ramp
        buf[i] *= g
        buf[total - 1 - i] *= g
    return [int(max(-1.0, min(1.0, v * scale)) * 32767) for v in buf]


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))


def build(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, wav in effects(tmp).items():
            _lame(wav, os.path.join(out_dir, name + ".mp3"), 96)
        theme = os.path.join(tmp, "theme.wav")
        write_wav(theme, theme_samples())
        _lame(theme, os.path.join(out_dir, "mainTheme.mp3"), 112)
