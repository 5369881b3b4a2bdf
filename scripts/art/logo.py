# The splash word mark: "Tumblewisp" drawn as thick round strokes, each letter bobbing a
# little as if bouncing; the dot of the i is the glowing wisp.
import math

from canvas import Canvas, circle, clamp, grow, hexcolor, mix, segment, union
from sprites import INK, TINTS



def arc(cx, cy, r, a0, a1, steps=14):
    # Angles in degrees, counter-clockwise, y up.
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


# Each letter: (advance width, list of polylines in letter units).
LETTERS = {
    "T": (1.0, [[(0, 1.5), (1.0, 1.5)], [(0.5, 1.5), (0.5, 0)]]),
    "u": (0.8, [[(0, 1)] + arc(0.4, 0.4, 0.4, 180, 360) + [(0.8, 1)], [(0.8, 1), (0.8, 0)]]),
    "m": (1.2, [[(0, 0), (0, 1)], arc(0.3, 0.65, 0.3, 180, 0) + [(0.6, 0)], arc(0.9, 0.65, 0.3, 180, 0) + [(1.2, 0)]]),
    "b": (0.95, [[(0, 1.55), (0, 0)], arc(0.47, 0.5, 0.47, 0, 360, 24)]),
    "l": (0.0, [[(0, 1.55), (0, 0)]]),
    "e": (0.95, [[(0.02, 0.5), (0.93, 0.5)] + arc(0.47, 0.5, 0.47, 0, 315, 22)]),
    "w": (1.1, [[(0, 1), (0.27, 0), (0.55, 0.75), (0.83, 0), (1.1, 1)]]),
    "i": (0.0, [[(0, 1), (0, 0)]]),
    "s": (0.8, [arc(0.4, 0.75, 0.25, 30, 270, 12) + arc(0.4, 0.25, 0.25, 90, -150, 12)]),
    "p": (0.95, [[(0, 1), (0, -0.55)], arc(0.47, 0.5, 0.47, 0, 360, 24)]),
}


def logo_tumblewisp():
    w, h = 400, 160
    c = Canvas(w, h)
    word = "Tumblewisp"
    unit, gap, stroke = 30.0, 0.42, 0.38
    total = sum(LETTERS[ch][0] for ch in word) + gap * (len(word) - 1)
    x = (w - total * unit) / 2
    baseline = 98
    strokes = []
    dot = None
    for i, ch in enumerate(word):
        adv, lines = LETTERS[ch]
        bob = 6 * math.sin(i * 1.3)
        tilt = math.radians(6 * math.sin(i * 1.9 + 0.5))
        ox, oy = x + adv * unit / 2, baseline + bob

        def place(p):
            # Letter units to pixels, turning the letter a little around its middle.
            px, py = (p[0] - adv / 2) * unit, -(p[1] - 0.5) * unit
            return (ox + px * math.cos(tilt) - py * math.sin(tilt),
                    oy - 0.5 * unit + px * math.sin(tilt) + py * math.cos(tilt))
        for line in lines:
            pts = [place(p) for p in line]
            strokes += [(a, b) for a, b in zip(pts, pts[1:])]
        if ch == "i":
            dot = place((0, 1.55))
        x += (adv + gap) * unit
    width = stroke * unit
    letters = union(*[segment(a[0], a[1], b[0], b[1], width) for a, b in strokes])
    shadow = lambda px, py: letters(px - 3, py - 5)
    c.glow(letters, TINTS["cyan"][:3] + (0.35,), 14, power=2.2)
    c.shape(grow(shadow, 3.5), hexcolor("0B0A22", 0.7))
    c.shape(grow(letters, 3.5), INK)
    top, bottom = hexcolor("FFFFFF"), TINTS["cyan"]
    c.shape(letters, lambda px, py, d: mix(top, bottom, (py - 50) / 60))
    # The wisp over the i, with a small glow.
    cx, cy = dot
    c.glow(circle(cx, cy, 9), TINTS["cyan"][:3] + (0.6,), 12)
    c.shape(circle(cx, cy, 11.5), INK)
    c.shape(circle(cx, cy, 9), lambda px, py, d: mix(hexcolor("E8FDFF"), TINTS["cyan"], clamp(math.hypot(px - cx + 3, py - cy + 3) / 12)))
    for ex in (-3.2, 3.2):
        c.shape(circle(cx + ex, cy + 0.5, 1.5), INK)
    return c
