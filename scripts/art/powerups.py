# The powerups' icons: a horseshoe magnet with sparks, and a pair of stacked coins marked x2.
from canvas import Canvas, circle, grow, hexcolor, rrect, ring, segment, subtract, union, intersect
from sprites import GOLD, GOLD_D, GOLD_L, INK, vgrad

RED = hexcolor("E0413C")
RED_D = hexcolor("8E1F2A")
STEEL = hexcolor("D9DEE8")


def powerup_magnet():
    c = Canvas(96, 96)
    # The horseshoe: the upper half of a thick ring and two legs, steel tips at the bottom.
    arc = intersect(ring(48, 44, 24, 14), rrect(48, 30, 40, 24, 0))
    legs = union(rrect(31, 58, 7, 16, 1), rrect(65, 58, 7, 16, 1))
    body = union(arc, legs)
    c.shape(grow(body, 2.2), INK)
    c.shape(body, vgrad(hexcolor("FF6B5E"), RED_D, 12, 74))
    for x in (31, 65):
        c.outlined(rrect(x, 76, 7, 6, 1), STEEL, INK, 1.8)
    # Sparks pulled toward the poles.
    for ax, ay, bx, by in ((14, 90, 22, 84), (82, 90, 74, 84), (48, 92, 48, 84)):
        c.shape(segment(ax, ay, bx, by, 3), GOLD_L)
    return c


def powerup_double():
    c = Canvas(96, 96)
    for cx, cy in ((40, 56), (54, 42)):
        coin = circle(cx, cy, 22)
        c.shape(grow(coin, 2.2), INK)
        c.shape(coin, vgrad(GOLD_L, GOLD_D, cy - 22, cy + 22))
        c.shape(subtract(circle(cx, cy, 16), circle(cx, cy, 13)), GOLD_D)
    # "x2" on the front coin, two strokes and a bent two.
    mark = union(segment(42, 34, 50, 44, 3.2), segment(50, 34, 42, 44, 3.2),
                 segment(54, 34, 62, 34, 3), segment(62, 34, 62, 39, 3), segment(62, 39, 54, 44, 3),
                 segment(54, 44, 63, 44, 3))
    c.shape(mark, RED)
    return c


SPRITES = {"powerup_magnet": powerup_magnet, "powerup_double": powerup_double}
