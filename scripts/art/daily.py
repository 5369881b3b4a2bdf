# The daily gift's picture on the menu: a wrapped box with a ribbon and a bow.
from canvas import Canvas, circle, ellipse, grow, hexcolor, polygon, rrect, union
from sprites import GOLD, GOLD_L, INK, vgrad

WRAP = hexcolor("FF6F91")
WRAP_D = hexcolor("C2446A")


def ui_icon_gift():
    c = Canvas(96, 96)
    # The box and its lid, the lid a little wider.
    box = rrect(48, 64, 32, 24, 5)
    lid = rrect(48, 38, 37, 9, 4)
    c.shape(grow(union(box, lid), 2.2), INK)
    c.shape(box, vgrad(WRAP, WRAP_D, 40, 88))
    c.shape(lid, vgrad(hexcolor("FF9AB3"), WRAP, 29, 47))
    # The ribbon down the middle and the bow of two loops on top.
    ribbon = union(rrect(48, 64, 6, 24, 1), rrect(48, 38, 6, 9, 1))
    c.shape(ribbon, vgrad(GOLD_L, GOLD, 29, 88))
    for side in (-1, 1):
        loop = polygon([(48, 28), (48 + side * 22, 12), (48 + side * 26, 24), (48 + side * 8, 30)])
        c.outlined(loop, GOLD, INK, 1.8)
    c.outlined(circle(48, 27, 5.5), GOLD_L, INK, 1.8)
    c.shape(ellipse(36, 56, 4, 9), (1, 1, 1, 0.22))
    return c


SPRITES = {"ui_icon_gift": ui_icon_gift}
