# The capsule machine's pictures and sounds: the machine's body, its turning drum and the glass
# over it, the bubblegum globe of the daily spin, one capsule ball per kind of reward and the
# menu's button; the crank, the stirs, the
# stop, the capsule dropping and the prize's chime.
import math

from canvas import Canvas, circle, ellipse, grow, hexcolor, intersect, polygon, ring, rrect, segment, star_points, subtract, union
from sounds import R, bell, silence, sweep
from sprites import GOLD, GOLD_D, GOLD_L, INK, STEEL, STEEL_D, vgrad
from synth import highpass, lowpass, mix_into, noise, note_hz, pluck, tone

RED_D = hexcolor("9E2A33")
CREAM = hexcolor("FFF6E4")
GLASS = (0.75, 0.9, 1.0, 0.16)

# One colour per kind of ball: hats, glows, pogo sticks and the daily spin's gold.
BALLS = {"red": hexcolor("E8504A"), "violet": hexcolor("9B6BFF"), "teal": hexcolor("3CC8D8"), "gold": GOLD}


def machine():
    # A red cabinet: a round gold-rimmed window on top (the drum turns behind it), a base with a
    # coin slot, a crank and the chute the capsule drops into.
    w, h = 320, 440
    c = Canvas(w, h)
    window = circle(160, 150, 138)
    cabinet = union(rrect(160, 330, 140, 104, 26), grow(window, 8), rrect(160, 250, 120, 40, 12))
    c.shape(cabinet, INK)
    c.shape(grow(cabinet, -3), vgrad(hexcolor("F26B5B"), RED_D, 0, h))
    c.shape(rrect(160, 238, 136, 3, 2), (1, 1, 1, 0.18))
    c.shape(ring(160, 150, 135, 9), INK)
    c.shape(ring(160, 150, 135, 6), vgrad(GOLD_L, GOLD_D, 15, 285))
    c.shape(grow(window, -12), hexcolor("1A1838", 0.92))
    # The crank at the left, the coin slot at the right, the chute in the middle.
    c.outlined(circle(84, 332, 24), vgrad(STEEL, STEEL_D, 308, 356), INK, 2)
    c.shape(segment(84, 332, 84, 312, 7), INK)
    c.shape(segment(84, 332, 84, 312, 4), STEEL)
    c.outlined(circle(84, 310, 7), GOLD, INK, 1.6)
    c.outlined(rrect(236, 326, 20, 26, 7), vgrad(STEEL, STEEL_D, 300, 352), INK, 2)
    c.shape(rrect(236, 326, 3, 15, 1.5), INK)
    c.outlined(rrect(160, 372, 46, 40, 14), hexcolor("2A1530"), INK, 3)
    c.shape(rrect(160, 350, 38, 4, 2), (0, 0, 0, 0.45))
    return c


def drum():
    # The drum's face: a dark disc with six spokes and a hub; the balls turn with it. The disc is
    # opaque (the faint violet as it shows over the dark window) to hide the globe behind it.
    c = Canvas(240, 240)
    c.shape(circle(120, 120, 116), hexcolor("2B275D"))
    for i in range(6):
        a = i * math.pi / 3
        c.shape(segment(120, 120, 120 + 110 * math.cos(a), 120 + 110 * math.sin(a), 5), hexcolor("6E68B0", 0.8))
    c.shape(ring(120, 120, 112, 4), hexcolor("6E68B0", 0.8))
    c.outlined(circle(120, 120, 14), vgrad(GOLD_L, GOLD_D, 106, 134), INK, 2)
    return c


def glass():
    # The glass in front of the drum: clear, with a bright glare at the top left.
    c = Canvas(260, 260)
    c.shape(circle(130, 130, 126), GLASS)
    glare = subtract(circle(130, 130, 112), circle(150, 150, 112))
    c.shape(intersect(glare, circle(130, 130, 110)), (1, 1, 1, 0.35))
    c.shape(ellipse(78, 72, 14, 8), (1, 1, 1, 0.6))
    return c


def globe():
    # The daily spin's bubblegum globe in the cabinet's window, behind the drum (which hides it
    # while shown): a pale glass sphere, lighter at the top, with a bright rim and a glare.
    c = Canvas(240, 240)
    c.shape(circle(120, 120, 114), vgrad(hexcolor("8FC4E8", 0.95), hexcolor("3A6A9E", 0.95), 6, 234))
    c.shape(ring(120, 120, 111, 3), (1, 1, 1, 0.45))
    glare = subtract(circle(120, 120, 100), circle(136, 136, 100))
    c.shape(intersect(glare, circle(120, 120, 98)), (1, 1, 1, 0.28))
    c.shape(ellipse(72, 62, 12, 7), (1, 1, 1, 0.7))
    return c


def ball(name):
    # A capsule: the top half in the kind's colour, the bottom half cream, a seam between; the
    # daily one carries a star.
    col = BALLS[name]
    c = Canvas(64, 64)
    body = circle(32, 32, 29)
    c.shape(body, INK)
    top = intersect(grow(body, -3), lambda x, y: y - 32)
    bottom = intersect(grow(body, -3), lambda x, y: 32 - y)
    c.shape(top, vgrad(tuple(min(1.0, v * 1.25) for v in col[:3]) + (1,), col, 4, 32))
    c.shape(bottom, vgrad(CREAM, hexcolor("D8CDB8"), 32, 60))
    c.shape(rrect(32, 32, 27, 1.6, 1), INK)
    c.shape(ellipse(22, 17, 7, 4), (1, 1, 1, 0.6))
    if name == "gold":
        c.outlined(polygon(star_points(32, 46, 10, 4.5)), GOLD_L, GOLD_D, 1.4)
    return c


def ui_icon_gacha():
    # The menu's button: a small capsule machine with three balls in its window.
    c = Canvas(48, 48)
    c.outlined(rrect(24, 38, 15, 8, 3), vgrad(hexcolor("F26B5B"), RED_D, 30, 46), INK, 1.6)
    c.outlined(circle(24, 19, 15), hexcolor("2E2A64"), INK, 1.8)
    c.shape(ring(24, 19, 13.5, 1.6), GOLD)
    for (x, y), col in zip([(18, 23), (29, 22), (24, 14)], ["red", "teal", "violet"]):
        c.outlined(circle(x, y, 4.6), BALLS[col], INK, 1)
    c.shape(rrect(24, 39, 4, 3, 1.5), INK)
    return c


SPRITES = {
    "gacha_machine": machine,
    "gacha_drum": drum,
    "gacha_glass": glass,
    "gacha_globe": globe,
    **{f"gacha_ball_{k}": (lambda k=k: ball(k)) for k in BALLS},
    "ui_icon_gacha": ui_icon_gacha,
}


# ---- sounds ------------------------------------------------------------------------------

def click(at, out, pitch, gain):
    mix_into(out, highpass(noise(0.012, R, int(pitch), pluck(0.0005, 0.004)), R, 1500), int(at * R), gain)
    mix_into(out, tone(0.03, R, pitch, "square", pluck(0.001, 0.01)), int(at * R), gain * 0.4)


def rattle(duration, seed, density, gain):
    # Plastic balls tumbling: many short knocks at seeded random times.
    out = silence(duration)
    state = seed
    t = 0.0
    while t < duration - 0.05:
        state = (state * 1103515245 + 12345) % 2 ** 31
        r = state / 2 ** 31
        knock = lowpass(noise(0.03, R, int(state % 997), pluck(0.0008, 0.012)), R, 2200 + 1800 * r)
        env = math.sin(math.pi * t / duration) ** 0.5
        mix_into(out, knock, int(t * R), gain * env * (0.5 + 0.5 * r))
        t += (0.5 + r) / density
    return out


def Machine():
    # The crank turned: a ratchet of clicks rising a little in pitch.
    out = silence(0.45)
    for i in range(6):
        click(i * 0.065, out, 900 + i * 60, 0.8)
    return out


def MachineSpinIdle():
    return rattle(0.6, 7, 22, 0.6)


def MachineSpinRun():
    out = rattle(1.1, 11, 40, 0.7)
    mix_into(out, lowpass(tone(1.1, R, 55, "saw", lambda t: 0.3 * math.sin(math.pi * min(t / 1.1, 1))), R, 300), 0, 0.6)
    return out


def MachineSpinStop():
    out = tone(0.16, R, sweep(180, 90, 0.1), "sine", pluck(0.002, 0.05))
    click(0.0, out, 700, 0.9)
    return out


def MachineDropCapsule():
    # The capsule falls into the chute and bounces twice.
    out = silence(0.5)
    for at, g in ((0.0, 1.0), (0.16, 0.55), (0.27, 0.3)):
        knock = tone(0.09, R, sweep(520, 300, 0.08), "tri", pluck(0.001, 0.035))
        mix_into(out, knock, int(at * R), g)
        mix_into(out, lowpass(noise(0.04, R, 41, pluck(0.0008, 0.015)), R, 2500), int(at * R), g * 0.5)
    return out


def MachineComplete():
    # The prize: a bright two-bell chime over a soft pop.
    out = silence(0.7)
    mix_into(out, tone(0.08, R, sweep(300, 900, 0.06), "sine", pluck(0.001, 0.03)), 0, 0.6)
    mix_into(out, bell(note_hz("G5"), 0.5, 0.18), int(0.05 * R), 0.45)
    mix_into(out, bell(note_hz("C6"), 0.6, 0.22), int(0.16 * R), 0.45)
    return out


EFFECTS = [Machine, MachineSpinIdle, MachineSpinRun, MachineSpinStop, MachineDropCapsule, MachineComplete]
