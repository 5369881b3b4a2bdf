# The news button's picture on the menu: a letter with a folded flap.
from canvas import Canvas, grow, hexcolor, polygon, rrect, union
from sprites import GOLD, INK, vgrad

PAPER = hexcolor("F4F1FF")
PAPER_D = hexcolor("C9C3E8")


def ui_icon_news():
    c = Canvas(96, 96)
    body = rrect(48, 52, 36, 26, 6)
    c.shape(grow(body, 2.2), INK)
    c.shape(body, vgrad(PAPER, PAPER_D, 26, 78))
    # The flap folds down to the middle; its edges drawn as a thin ink band.
    flap = polygon([(14, 30), (82, 30), (48, 58)])
    c.outlined(flap, vgrad(hexcolor("FFFFFF"), PAPER, 28, 58), INK, 1.8)
    # A seal where the flap meets, in the game's gold.
    seal = union(rrect(48, 56, 7, 7, 7))
    c.outlined(seal, GOLD, INK, 1.6)
    return c


SPRITES = {"ui_icon_news": ui_icon_news}
