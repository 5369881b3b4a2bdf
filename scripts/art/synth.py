# Tone building blocks for the sound effects and music: oscillators with a running phase,
# envelopes, seeded noise, a one-pole filter, and a 16-bit mono WAV writer.
import math
import random
import struct
import wave

TAU = 2 * math.pi


def note_hz(name):
    # "A4" = 440 Hz; sharps as "C#5".
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    return 440.0 * 2 ** ((semis + 12 * (int(rest) - 4)) / 12)


def wave_value(kind, phase):
    # phase in cycles; band-limited-ish shapes that stay soft.
    p = phase % 1.0
    if kind == "sine":
        return math.sin(TAU * p)
    if kind == "tri":
        return 4 * abs(p - 0.5) - 1
    if kind == "square":  # a few odd harmonics: chiptune colour without harshness
        a = TAU * p
        return (math.sin(a) + math.sin(3 * a) / 3 * 0.8 + math.sin(5 * a) / 5 * 0.5 + math.sin(7 * a) / 7 * 0.25) * 0.9
    if kind == "pulse":  # a narrower pulse, also from a few harmonics
        a = TAU * p
        return sum(math.sin(n * math.pi * 0.25) / n * math.cos(n * a) for n in range(1, 8)) * 0.9
    if kind == "saw":
        a = TAU * p
        return sum(math.sin(n * a) / n for n in range(1, 7)) * 0.6
    raise ValueError(kind)


def tone(duration, rate, freq, kind="sine", env=None, vibrato=(0, 0)):
    # freq may be a number or a function of time t (seconds) -> Hz; env of t -> gain.
    n = int(duration * rate)
    out = [0.0] * n
    phase = 0.0
    fdyn = callable(freq)
    vrate, vdepth = vibrato
    for i in range(n):
        t = i / rate
        f = freq(t) if fdyn else freq
        if vdepth:
            f *= 1 + vdepth * math.sin(TAU * vrate * t)
        phase += f / rate
        out[i] = wave_value(kind, phase) * (env(t) if env else 1.0)
    return out


def adsr(a, d, s, r, length):
    # Attack, decay, sustain level, release; `length` is when the release starts.
    def env(t):
        if t < a:
            return t / a if a else 1.0
        if t < a + d:
            return 1 - (1 - s) * (t - a) / d
        if t < length:
            return s
        return max(0.0, s * (1 - (t - length) / r)) if r else 0.0
    return env


def pluck(attack, decay):
    # Quick rise, exponential fall: most effects and music notes use this.
    return lambda t: (t / attack if t < attack else math.exp(-(t - attack) / decay))


def noise(duration, rate, seed, env=None):
    rnd = random.Random(seed)
    n = int(duration * rate)
    return [rnd.uniform(-1, 1) * (env(i / rate) if env else 1.0) for i in range(n)]


def lowpass(samples, rate, cutoff):
    # cutoff may be a function of time; a one-pole filter is enough for soft noise.
    out = [0.0] * len(samples)
    y = 0.0
    dyn = callable(cutoff)
    k = 1 - math.exp(-TAU * cutoff / rate) if not dyn else 0
    for i, x in enumerate(samples):
        if dyn:
            k = 1 - math.exp(-TAU * cutoff(i / rate) / rate)
        y += k * (x - y)
        out[i] = y
    return out


def highpass(samples, rate, cutoff):
    low = lowpass(samples, rate, cutoff)
    return [x - l for x, l in zip(samples, low)]


def mix_into(dst, src, start=0, gain=1.0, wrap=False):
    # Adds src into dst at sample `start`; with wrap the tail continues at the beginning,
    # which is how the music loops without a seam.
    n = len(dst)
    for i, v in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain


def fade_edges(samples, rate, fade_in=0.002, fade_out=0.01):
    n = len(samples)
    a, b = int(fade_in * rate), int(fade_out * rate)
    for i in range(min(a, n)):
        samples[i] *= i / a
    for i in range(min(b, n)):
        samples[n - 1 - i] *= i / b
    return samples


def normalize(samples, peak_db=-3.0, max_rms_db=None):
    # Peak to peak_db; a dense sound is then turned down until its RMS is max_rms_db, so a
    # held square tone does not sound much louder than a short blip.
    peak = max(abs(v) for v in samples) or 1.0
    g = 10 ** (peak_db / 20) / peak
    if max_rms_db is not None:
        rms = math.sqrt(sum(v * v for v in samples) / len(samples)) * g
        g *= min(1.0, 10 ** (max_rms_db / 20) / (rms or 1.0))
    return [v * g for v in samples]


def write_wav(path, samples, rate):
    frames = struct.pack("<%dh" % len(samples), *(max(-32767, min(32767, int(round(v * 32767)))) for v in samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)
