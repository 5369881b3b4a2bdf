# The collection sets' sprites: the outfits only a complete set gives, and the menu's
# collections button.
import math

from canvas import Canvas, circle, ellipse, hexcolor, intersect, polygon, polyline, rrect, segment, star_points
from sprites import GOLD, GOLD_D, GOLD_L, GRASS_D, INK, SOIL, SOIL_D, STEEL, STEEL_D, WHITE, shade, vgrad, vgradx


def pogo_stick_twig():
    # A bent brown twig for a shaft with a leaf sprouting from it, a vine for a coil.
    c = Canvas(20, 72)
    c.outlined(rrect(10, 5, 9, 3.5, 3.5), hexcolor("9BE37A"), INK, 1.2)  # mossy grips
    c.outlined(rrect(10, 5, 3, 3.5, 1), SOIL, INK, 1)
    shaft = [(10, 7), (9, 16), (11, 26), (10, 40)]
    c.shape(polyline(shaft, 6.2), INK)
    c.shape(polyline(shaft, 4), vgradx(hexcolor("C98A4E"), SOIL_D, 7, 13))
    for y in (14, 24, 33):
        c.shape(segment(8.5, y, 11.5, y + 1, 0.8), SOIL_D)  # bark rings
    leaf = intersect(circle(17.5, 21, 6), circle(12.5, 15, 6))
    c.shape(polyline([(11, 20), (14, 18)], 1.2), GRASS_D)
    c.outlined(leaf, vgrad(hexcolor("B6F26A"), GRASS_D, 12, 24), INK, 0.9)
    c.outlined(rrect(10, 57, 2.2, 8, 1.5), SOIL_D, INK, 1)
    coil = [(10 + (5.5 if i % 2 else -5.5), 42 + i * 2.2) for i in range(9)]
    c.shape(polyline(coil, 3.2), INK)
    c.shape(polyline(coil, 1.6), hexcolor("6CCB5F"))
    c.outlined(rrect(10, 66, 7, 4.5, 4.5), hexcolor("8A5A3B"), INK, 1.2)  # an acorn-brown foot
    c.shape(rrect(8, 64.5, 3.5, 1.2, 1.2), (1, 1, 1, 0.25))
    return c


def pogo_stick_scepter():
    # A royal scepter: a violet shaft with gold bands, a gem on top, a gold coil.
    c = Canvas(20, 72)
    c.glow(circle(10, 6, 4.5), GOLD_L[:3] + (0.5,), 3)
    c.outlined(polygon([(10, 0.8), (15, 6), (10, 11.2), (5, 6)]), vgrad(hexcolor("FF8FB8"), hexcolor("C2407F"), 1, 11),
               INK, 1.1)
    c.shape(polygon([(10, 2.5), (12.5, 6), (10, 5.5)]), (1, 1, 1, 0.6))
    c.outlined(rrect(10, 13, 6, 1.8, 1.5), GOLD, INK, 1)
    c.outlined(rrect(10, 27, 2.6, 13, 2), vgradx(hexcolor("A58CF0"), hexcolor("4E3A9A"), 7, 13), INK, 1)
    for y in (20, 29, 38):
        c.outlined(rrect(10, y, 3.6, 1.3, 1), vgrad(GOLD_L, GOLD_D, y - 1.3, y + 1.3), INK, 0.6)
    c.outlined(rrect(10, 57, 2.2, 8, 1.5), STEEL_D, INK, 1)
    coil = [(10 + (5.5 if i % 2 else -5.5), 42 + i * 2.2) for i in range(9)]
    c.shape(polyline(coil, 3.2), INK)
    c.shape(polyline(coil, 1.6), GOLD)
    c.outlined(rrect(10, 66, 7, 4.5, 4.5), hexcolor("4E3A9A"), INK, 1.2)
    c.shape(rrect(8, 64.5, 3.5, 1.2, 1.2), (1, 1, 1, 0.25))
    return c


def hat_sun():
    # A wide straw sun hat with an orange band and a little flower.
    c = Canvas(48, 32)
    straw = hexcolor("F2D27A")
    c.outlined(ellipse(24, 25, 22, 5.5), vgrad(shade(straw, 0.15), shade(straw, -0.2), 20, 31), INK, 1.4)
    crown = intersect(ellipse(24, 23, 11, 15), lambda x, y: y - 23)
    c.outlined(crown, vgrad(shade(straw, 0.25), shade(straw, -0.1), 8, 23), INK, 1.4)
    c.shape(intersect(rrect(24, 20, 11, 2.4, 0.5), crown), hexcolor("FF8A4C"))
    for i in range(5):
        a = i * 2 * math.pi / 5
        c.outlined(circle(31 + 2.6 * math.cos(a), 19 + 2.6 * math.sin(a), 1.9), WHITE, INK, 0.6)
    c.shape(circle(31, 19, 1.5), GOLD)
    for x in (12, 18, 30, 36):
        c.shape(segment(x, 23.5, x + 1.5, 27.5, 0.6), shade(straw, -0.35))
    c.shape(ellipse(19, 14, 3, 2), (1, 1, 1, 0.35))
    return c


def ui_icon_collection():
    # An open album with three outfit pictures and a gold star: the menu's collections button.
    c = Canvas(48, 48)
    page = hexcolor("F4F2FF")
    for side in (-1, 1):
        pts = [(24, 12), (24 + side * 20, 8), (24 + side * 20, 38), (24, 42)]
        c.outlined(polygon(pts), vgrad(page, hexcolor("C5BFEA"), 8, 42), INK, 1.8)
    c.shape(segment(24, 12, 24, 42, 1.4), INK)
    cap = intersect(ellipse(13, 22, 6, 6.5), lambda x, y: y - 22)
    c.outlined(cap, hexcolor("E8504A"), INK, 0.9)
    c.shape(rrect(17, 21.8, 4.5, 1.1, 1), shade(hexcolor("E8504A"), -0.3))
    c.outlined(circle(34, 19, 4.6), hexcolor("7FE6FF"), INK, 0.9)
    c.outlined(rrect(14, 32, 1.6, 5.5, 1), STEEL, INK, 0.7)
    c.outlined(polygon(star_points(34, 32, 6.5, 2.8)), vgrad(GOLD_L, GOLD, 25, 39), INK, 0.9)
    return c


SPRITES = {
    "pogo_stick_twig": pogo_stick_twig,
    "pogo_stick_scepter": pogo_stick_scepter,
    "hat_sun": hat_sun,
    "ui_icon_collection": ui_icon_collection,
}
