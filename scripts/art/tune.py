# The pogo upgrades' row icons: a coiled spring, and a head guard (a helmet with an up arrow).
from canvas import Canvas, circle, grow, hexcolor, polygon, rrect, segment, union
from sprites import GOLD, GOLD_L, INK, vgrad

STEEL = hexcolor("B8C7D9")
STEEL_D = hexcolor("6F8499")
GUARD = hexcolor("7FE3FF")
GUARD_D = hexcolor("3A9CC2")


def tune_spring():
    c = Canvas(96, 96)
    # A zigzag coil between two plates, drawn as slanted bars so it reads as a spring when small.
    coil = union(*[segment(26, 28 + i * 10, 70, 33 + i * 10, 6) for i in range(5)])
    plates = union(rrect(48, 20, 30, 5, 2), rrect(48, 80, 30, 5, 2))
    c.shape(grow(union(coil, plates), 2.2), INK)
    c.shape(coil, vgrad(STEEL, STEEL_D, 24, 80))
    c.shape(plates, vgrad(GOLD_L, GOLD, 14, 86))
    return c


def tune_boost():
    c = Canvas(96, 96)
    dome = union(circle(48, 58, 28), rrect(48, 74, 30, 10, 4))
    arrow = polygon([(48, 6), (66, 26), (56, 26), (56, 40), (40, 40), (40, 26), (30, 26)])
    c.shape(grow(union(dome, arrow), 2.2), INK)
    c.shape(dome, vgrad(GUARD, GUARD_D, 30, 86))
    c.shape(rrect(48, 78, 30, 5, 2), vgrad(GOLD_L, GOLD, 72, 84))
    c.shape(arrow, vgrad(GOLD_L, GOLD, 6, 40))
    c.shape(circle(38, 50, 6), (1, 1, 1, 0.25))
    return c


SPRITES = {"tune_spring": tune_spring, "tune_boost": tune_boost}
