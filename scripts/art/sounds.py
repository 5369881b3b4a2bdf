# The short sound effects, 44100 Hz; each function returns raw samples, normalised later.
import math

from synth import TAU, adsr, highpass, lowpass, mix_into, noise, note_hz, pluck, tone

R = 44100


def silence(seconds):
    return [0.0] * int(seconds * R)


def sweep(f0, f1, duration, curve=1.0):
    return lambda t: f0 + (f1 - f0) * min(1.0, t / duration) ** curve


def boing(f0, f1, duration, wobble_hz, wobble_depth):
    # A spring: the pitch jumps up and wobbles around it, the wobble dying away.
    def freq(t):
        rise = f0 + (f1 - f0) * (1 - math.exp(-t / 0.035))
        return rise * (1 + wobble_depth * math.exp(-t / (duration * 0.4)) * math.sin(TAU * wobble_hz * t))
    body = tone(duration, R, freq, "tri", pluck(0.004, duration * 0.35))
    bright = tone(duration, R, lambda t: freq(t) * 2, "sine", pluck(0.002, duration * 0.15))
    mix_into(body, bright, 0, 0.35)
    return body


def PogoJump():
    return boing(200, 520, 0.3, 22, 0.12)


def SpringBounce():
    out = boing(120, 420, 0.55, 16, 0.22)
    thump = tone(0.12, R, sweep(140, 60, 0.12), "sine", pluck(0.002, 0.04))
    mix_into(out, thump, 0, 0.8)
    return out


def Headbutt():
    out = tone(0.28, R, sweep(150, 55, 0.12), "sine", pluck(0.002, 0.05))
    thud = lowpass(noise(0.08, R, 3, pluck(0.001, 0.02)), R, 900)
    mix_into(out, thud, 0, 0.9)
    chirp = tone(0.1, R, sweep(900, 1500, 0.08), "sine", pluck(0.005, 0.04))
    mix_into(out, chirp, int(0.07 * R), 0.45)
    return out


def SideJump():
    return tone(0.2, R, sweep(380, 520, 0.2), "tri", adsr(0.01, 0.06, 0.6, 0.12, 0.08), vibrato=(28, 0.06))


def Hit():
    out = tone(0.15, R, sweep(220, 70, 0.1), "sine", pluck(0.001, 0.04))
    crack = lowpass(noise(0.1, R, 5, pluck(0.001, 0.025)), R, 2500)
    mix_into(out, crack, 0, 0.8)
    return out


def arpeggio(notes, step, length, kind="square", gain=1.0, decay=0.12):
    out = silence(step * (len(notes) - 1) + length)
    for i, n in enumerate(notes):
        mix_into(out, tone(length, R, note_hz(n), kind, pluck(0.004, decay)), int(i * step * R), gain)
    return out


def Complete():
    out = arpeggio(["C5", "E5", "G5", "C6"], 0.085, 0.33, "square", 0.5, 0.1)
    mix_into(out, tone(0.3, R, note_hz("E6"), "sine", pluck(0.005, 0.12)), int(0.3 * R), 0.35)
    return out


def FailedSignal():
    out = silence(0.52)
    mix_into(out, tone(0.22, R, note_hz("A4"), "square", adsr(0.01, 0.05, 0.7, 0.06, 0.16)), 0, 0.6)
    low = tone(0.3, R, sweep(note_hz("E4"), note_hz("D4"), 0.3), "square", adsr(0.01, 0.05, 0.7, 0.12, 0.18))
    mix_into(out, low, int(0.22 * R), 0.6)
    return out


def MenuAppear():
    air = lowpass(noise(0.35, R, 9), R, sweep(300, 4000, 0.3))
    env = adsr(0.12, 0.1, 0.5, 0.13, 0.22)
    out = [v * env(i / R) for i, v in enumerate(air)]
    mix_into(out, tone(0.35, R, sweep(300, 900, 0.35), "sine", adsr(0.1, 0.1, 0.4, 0.15, 0.2)), 0, 0.25)
    return out


def ButtonClick():
    out = tone(0.06, R, sweep(1500, 900, 0.05), "sine", pluck(0.001, 0.015))
    mix_into(out, highpass(noise(0.01, R, 2, pluck(0.0005, 0.003)), R, 2000), 0, 0.3)
    return out


def CoinPickup():
    out = silence(0.26)
    mix_into(out, tone(0.08, R, note_hz("B5"), "square", pluck(0.002, 0.05)), 0, 0.6)
    mix_into(out, tone(0.2, R, note_hz("E6"), "square", pluck(0.002, 0.08)), int(0.065 * R), 0.6)
    return out


def bell(freq, duration, decay):
    out = tone(duration, R, freq, "sine", pluck(0.002, decay))
    for ratio, gain, k in ((2.76, 0.35, 0.5), (5.4, 0.15, 0.3)):
        mix_into(out, tone(duration, R, freq * ratio, "sine", pluck(0.001, decay * k)), 0, gain)
    return out


def StarPickup():
    out = silence(0.55)
    for i, n in enumerate(["E6", "G#6", "B6", "E7"]):
        mix_into(out, bell(note_hz(n), 0.55 - i * 0.06, 0.15), int(i * 0.05 * R), 0.4)
    return out


def PlatformBreak():
    out = tone(0.2, R, sweep(110, 50, 0.2), "sine", pluck(0.002, 0.06)) + silence(0.2)
    grains = [(0.0, 0.5), (0.04, 0.8), (0.09, 0.6), (0.15, 0.7), (0.22, 0.45), (0.28, 0.3), (0.33, 0.2)]
    for i, (at, g) in enumerate(grains):
        grain = lowpass(noise(0.06, R, 20 + i, pluck(0.001, 0.015)), R, 1800 - i * 150)
        mix_into(out, grain, int(at * R), g)
    return out


def ChestOpen():
    creak = tone(0.22, R, lambda t: 150 + 30 * math.sin(TAU * 9 * t), "saw", adsr(0.02, 0.05, 0.6, 0.08, 0.14))
    out = lowpass(creak, R, 1200) + silence(0.3)
    sparkle = arpeggio(["G5", "C6", "E6", "G6"], 0.05, 0.25, "sine", 0.5, 0.1)
    mix_into(out, sparkle, int(0.18 * R))
    return out


def BlackHole():
    def freq(t):
        return 80 + 700 * math.exp(-t / 0.18)
    swirl = lambda t: (0.55 + 0.45 * math.sin(TAU * (6 * t + 14 * t * t))) * adsr(0.04, 0.1, 0.8, 0.25, 0.35)(t)
    out = tone(0.6, R, freq, "tri", swirl)
    mix_into(out, tone(0.6, R, lambda t: freq(t) * 1.5, "sine", lambda t: 0.4 * swirl(t)), 0, 0.5)
    return out


def ThreeStarSwoosh():
    def cut(t):
        return 500 + 5000 * math.sin(math.pi * min(t / 0.4, 1))
    air = lowpass(noise(0.5, R, 13), R, cut)
    env = adsr(0.15, 0.1, 0.6, 0.2, 0.25)
    out = [v * env(i / R) for i, v in enumerate(air)]
    mix_into(out, bell(note_hz("C7"), 0.2, 0.08), int(0.3 * R), 0.35)
    return out


def Continue():
    out = silence(0.6)
    for i, n in enumerate(["C5", "E5", "G5", "C6"]):
        mix_into(out, tone(0.6 - i * 0.03, R, note_hz(n), "tri", adsr(0.01, 0.1, 0.6, 0.25, 0.32)), int(i * 0.03 * R), 0.35)
    return out


def NotEnough():
    out = silence(0.3)
    for at in (0.0, 0.14):
        mix_into(out, lowpass(tone(0.12, R, 196, "square", adsr(0.005, 0.03, 0.7, 0.04, 0.07)), R, 1500), int(at * R), 0.7)
    return out


def EnergyRefill():
    out = tone(0.5, R, sweep(300, 1200, 0.4, 1.5), "tri", adsr(0.02, 0.1, 0.5, 0.2, 0.3))
    for i, n in enumerate(["C6", "E6", "G6", "C7"]):
        mix_into(out, tone(0.12, R, note_hz(n), "square", pluck(0.002, 0.04)), int((0.08 + i * 0.08) * R), 0.25)
    return out


def EnemySquish():
    # A wet squash: a falling pitch under a short smack of noise.
    out = tone(0.25, R, sweep(520, 90, 0.22, 0.7), "tri", adsr(0.004, 0.05, 0.5, 0.1, 0.15))
    mix_into(out, lowpass(noise(0.08, R, 21, pluck(0.001, 0.03)), R, 1800), 0, 0.7)
    return out


def EnemyKills():
    # The pet caught: two low thuds and a sour slide.
    out = silence(0.45)
    for at in (0.0, 0.1):
        mix_into(out, tone(0.12, R, sweep(140, 60, 0.1), "sine", pluck(0.002, 0.06)), int(at * R), 0.9)
    mix_into(out, tone(0.3, R, sweep(330, 210, 0.3), "square", adsr(0.01, 0.05, 0.4, 0.1, 0.2)), int(0.14 * R), 0.25)
    return out


def Splash():
    water = lowpass(noise(0.45, R, 31), R, lambda t: 900 + 3000 * math.exp(-t / 0.08))
    env = adsr(0.005, 0.08, 0.35, 0.2, 0.3)
    out = [v * env(i / R) for i, v in enumerate(water)]
    mix_into(out, tone(0.1, R, sweep(600, 1400, 0.1), "sine", pluck(0.001, 0.05)), int(0.02 * R), 0.3)
    return out


EFFECTS = [PogoJump, Headbutt, SideJump, Hit, Complete, FailedSignal, MenuAppear, ButtonClick, CoinPickup,
           StarPickup, SpringBounce, PlatformBreak, ChestOpen, BlackHole, ThreeStarSwoosh, Continue, NotEnough,
           EnergyRefill, EnemySquish, EnemyKills, Splash]
