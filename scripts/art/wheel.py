# The prize wheel's pictures: the board behind the cells, one cell, the pointer frame that runs
# over them and the menu's wheel button.
import math

from canvas import Canvas, circle, grow, hexcolor, polygon, ring, rrect, segment, subtract
from sprites import GOLD, GOLD_D, GOLD_L, INK, STEEL, vgrad

PLUM = hexcolor("3A2472")
PLUM_D = hexcolor("22154A")
BULB = hexcolor("FFF3B8")


def board():
    # A gold-framed board with a row of lights round the edge; the cells sit inside.
    w, h = 490, 380
    c = Canvas(w, h)
    frame = rrect(w / 2, h / 2, w / 2 - 2, h / 2 - 2, 34)
    c.shape(frame, INK)
    c.shape(grow(frame, -3), vgrad(GOLD_L, GOLD_D, 0, h))
    inner = grow(frame, -16)
    c.shape(inner, INK)
    c.shape(grow(inner, -2), vgrad(PLUM, PLUM_D, 16, h - 16))
    # Lights along the frame, evenly spaced on each side.
    for i in range(13):
        x = 30 + i * (w - 60) / 12
        for y in (9, h - 9):
            c.shape(circle(x, y, 4.2), INK)
            c.shape(circle(x, y, 3), BULB)
    for i in range(1, 9):
        y = 30 + i * (h - 60) / 9
        for x in (9, w - 9):
            c.shape(circle(x, y, 4.2), INK)
            c.shape(circle(x, y, 3), BULB)
    return c


def cell():
    # One prize cell: a raised violet tile with a soft light at the top.
    c = Canvas(110, 110)
    body = rrect(55, 55, 52, 52, 16)
    c.shape(body, INK)
    c.shape(grow(body, -2.5), vgrad(hexcolor("8C7BE0"), hexcolor("4B3A9A"), 3, 107))
    c.shape(grow(body, -8), vgrad(hexcolor("5E4DB4"), hexcolor("3B2C82"), 8, 102))
    c.shape(rrect(55, 14, 30, 2.5, 2.5), (1, 1, 1, 0.25))
    return c


def pointer():
    # A glowing gold frame a little larger than a cell, open in the middle, with a notch on top.
    c = Canvas(120, 120)
    outer = rrect(60, 62, 56, 54, 18)
    frame = subtract(outer, rrect(60, 62, 46, 44, 12))
    c.glow(frame, GOLD_L[:3] + (0.55,), 5)
    c.shape(frame, INK)
    c.shape(grow(frame, -1.8), vgrad(GOLD_L, GOLD, 8, 116))
    notch = polygon([(48, 2), (72, 2), (60, 14)])
    c.outlined(notch, GOLD, INK, 1.6)
    return c


def ui_icon_wheel():
    # A little prize wheel: coloured segments, a gold rim and a pointer on top.
    c = Canvas(48, 48)
    cx, cy, r = 24, 27, 18
    colors = [hexcolor("FF8A65"), hexcolor("7FE3FF"), hexcolor("FFD54F"), hexcolor("B39DDB"),
              hexcolor("8EF29B"), hexcolor("FF9AD5")]
    c.shape(circle(cx, cy, r + 2.2), INK)
    for k, col in enumerate(colors):
        a0 = 2 * math.pi * k / len(colors)
        a1 = 2 * math.pi * (k + 1) / len(colors)
        pts = [(cx, cy)] + [(cx + (r + 0.5) * math.cos(a0 + (a1 - a0) * t / 6),
                             cy + (r + 0.5) * math.sin(a0 + (a1 - a0) * t / 6)) for t in range(7)]
        c.shape(polygon(pts), col)
    c.shape(ring(cx, cy, r, 2.4), GOLD)
    for k in range(len(colors)):
        a = 2 * math.pi * k / len(colors)
        c.shape(segment(cx, cy, cx + r * math.cos(a), cy + r * math.sin(a), 1.1), INK)
    c.outlined(circle(cx, cy, 4), GOLD, INK, 1.3)
    c.outlined(polygon([(18, 2), (30, 2), (24, 12)]), STEEL, INK, 1.4)
    return c


SPRITES = {"wheel_board": board, "wheel_cell": cell, "wheel_pointer": pointer, "ui_icon_wheel": ui_icon_wheel}
