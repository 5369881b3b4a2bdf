# Every sprite of the game, drawn from simple shapes; one function per picture.
import math
import random

from canvas import (Canvas, box_of, circle, clamp, ellipse, grow, hexcolor, intersect, mix, polygon,
                    polyline, ring, rrect, segment, shade, smooth_union, star_points, subtract, union)

# Palette: night sky, a cyan wisp, warm gold, friendly greens/browns, red/grey for danger.
INK = hexcolor("1A1838")
SKY_TOP = hexcolor("0E1230")
SKY_MID = hexcolor("1B2A4A")
SKY_LOW = hexcolor("4A3C86")
VIOLET = hexcolor("6A58B8")
WHITE = (1.0, 1.0, 1.0, 1.0)
TINTS = {
    "cyan": hexcolor("7FE6FF"),
    "pink": hexcolor("FF9AD5"),
    "lime": hexcolor("B6F26A"),
    "amber": hexcolor("FFC45E"),
}
GOLD = hexcolor("FFC83D")
GOLD_D = hexcolor("C4820F")
GOLD_L = hexcolor("FFF1A8")
GRASS = hexcolor("6CCB5F")
GRASS_D = hexcolor("3E8E41")
SOIL = hexcolor("8A5A3B")
SOIL_D = hexcolor("5E3A26")
STONE = hexcolor("9AA3B5")
STONE_D = hexcolor("5F677A")
CLOUD = hexcolor("F4F2FF")
CLOUD_S = hexcolor("C5BFEA")
WOOD = hexcolor("C98A4E")
WOOD_D = hexcolor("7A4A26")
DANGER = hexcolor("E0413C")
DANGER_D = hexcolor("8E1F2A")
STEEL = hexcolor("CDD4E0")
STEEL_D = hexcolor("6B7385")
TEAL = hexcolor("3CC8D8")
TEAL_D = hexcolor("1E7F9A")
GREEN_OK = hexcolor("5FD068")


def vgrad(top, bottom, y0, y1):
    return lambda x, y, d: mix(top, bottom, (y - y0) / (y1 - y0 or 1))


# ---- the pet ---------------------------------------------------------------------------

def wisp_body(tint):
    c = Canvas(64, 64)
    cx, cy, r = 32, 36, 19
    body = smooth_union(circle(cx, cy, r), polygon([(27, 22), (40, 6), (37, 24)]), 6)
    c.glow(body, tint[:3] + (0.45,), 9, power=1.8)
    core = shade(tint, 0.75)
    rim = shade(tint, -0.25)

    def fill(x, y, d):
        # Lit from the upper left: pale core fading to the tint, a darker rim at the edge.
        t = math.hypot(x - (cx - 6), y - (cy - 7)) / (r + 8)
        col = mix(core, tint, t * 1.4)
        return mix(col, rim, clamp((d + 3) / 3))
    c.shape(body, fill)
    c.shape(ellipse(cx - 8, cy - 10, 5, 3), (1, 1, 1, 0.55))
    for ex in (cx - 7, cx + 7):
        c.shape(ellipse(ex, cy + 1, 3.4, 4.6), INK)
        c.shape(circle(ex + 1.2, cy - 1.0, 1.4), WHITE)
    c.shape(ellipse(cx - 13, cy + 7, 3.5, 2), hexcolor("FF7FA8", 0.45))
    c.shape(ellipse(cx + 13, cy + 7, 3.5, 2), hexcolor("FF7FA8", 0.45))
    c.shape(polyline([(cx - 3, cy + 8), (cx, cy + 10), (cx + 3, cy + 8)], 1.6), INK)
    return c


# Colours of the pogo stick styles: grips, shaft (light, dark), coil, foot.
POGO_STYLES = {
    "classic": ("FF7A6B", STEEL, STEEL_D, GOLD, "3B3F5C"),
    "gold": ("7FE6FF", GOLD_L, GOLD_D, STEEL, "5E3A26"),
    "candy": ("FFFFFF", hexcolor("FF9AD5"), hexcolor("C2407F"), hexcolor("B6F26A"), "6A58B8"),
}


def pogo_stick(style="classic"):
    grips, shaft, shaft_d, coil_col, foot = POGO_STYLES[style]
    c = Canvas(20, 72)
    c.outlined(rrect(10, 5, 9, 3.5, 3.5), hexcolor(grips), INK, 1.2)  # handlebar grips
    c.outlined(rrect(10, 5, 3, 3.5, 1), shaft, INK, 1)
    c.outlined(rrect(10, 24, 2.6, 18, 2), vgradx(shaft, shaft_d, 7, 13), INK, 1)  # upper shaft
    if style == "candy":
        # Candy stripes across the shaft.
        for y in range(9, 42, 6):
            c.shape(polygon([(7.4, y), (12.6, y - 3), (12.6, y - 1), (7.4, y + 2)]), (1, 1, 1, 0.8))
    c.outlined(rrect(10, 57, 2.2, 8, 1.5), shaft_d, INK, 1)  # lower plunger
    coil = [(10 + (5.5 if i % 2 else -5.5), 42 + i * 2.2) for i in range(9)]
    c.shape(polyline(coil, 3.2), INK)
    c.shape(polyline(coil, 1.6), coil_col)
    c.outlined(rrect(10, 66, 7, 4.5, 4.5), hexcolor(foot), INK, 1.2)  # rubber foot
    c.shape(rrect(8, 64.5, 3.5, 1.2, 1.2), (1, 1, 1, 0.25))
    return c


def vgradx(left, right, x0, x1):
    return lambda x, y, d: mix(left, right, (x - x0) / (x1 - x0 or 1))


# ---- outfits ---------------------------------------------------------------------------

def hat_none():
    return Canvas(48, 32)


def hat_cap():
    c = Canvas(48, 32)
    red = hexcolor("E8504A")
    crown = intersect(ellipse(22, 26, 16, 17), lambda x, y: y - 26)
    c.outlined(crown, vgrad(shade(red, 0.25), shade(red, -0.15), 9, 26), INK, 1.5)
    c.outlined(rrect(32, 25.5, 14, 2.8, 2.8), shade(red, -0.2), INK, 1.5)  # brim to the right
    c.shape(circle(22, 9.5, 2.4), shade(red, 0.4))
    c.shape(segment(22, 11, 22, 25, 1.2), shade(red, -0.35))
    c.shape(ellipse(16, 16, 3.5, 2.5), (1, 1, 1, 0.35))
    return c


def hat_crown():
    c = Canvas(48, 32)
    pts = [(8, 28), (8, 12), (16, 19), (24, 6), (32, 19), (40, 12), (40, 28)]
    c.outlined(polygon(pts), vgrad(GOLD_L, GOLD_D, 6, 28), INK, 1.5)
    c.shape(rrect(24, 25, 15, 2, 1), shade(GOLD_D, -0.1))
    for x, col in ((14, "FF5E7E"), (24, "5EC8FF"), (34, "7CEB6B")):
        c.outlined(circle(x, 21, 2.6), hexcolor(col), INK, 0.8)
    for x, y in ((8, 12), (24, 6), (40, 12)):
        c.outlined(circle(x, y, 2.2), GOLD_L, INK, 0.8)
    return c


def hat_leaf():
    c = Canvas(48, 32)
    # A lens of two circles along a tilted axis: 34 px long, 16 px wide.
    cx, cy, a = 25, 16, math.radians(-35)
    nx, ny = -math.sin(a), math.cos(a)
    big, off = 22.06, 14.06
    leaf = intersect(circle(cx + nx * off, cy + ny * off, big), circle(cx - nx * off, cy - ny * off, big))
    ux, uy = math.cos(a), math.sin(a)
    tip = lambda t, side=0.0: (cx + ux * t + nx * side, cy + uy * t + ny * side)
    c.shape(polyline([tip(-15), tip(-21)], 2.6), SOIL_D)
    c.outlined(leaf, vgrad(hexcolor("9BE37A"), GRASS_D, 4, 30), INK, 1.5)
    inner = grow(leaf, -2)
    c.shape(intersect(polyline([tip(-16), tip(14)], 1.4), inner), GRASS_D)
    for t in (-6, 3):
        c.shape(intersect(polyline([tip(t), tip(t + 6, 5)], 1.1), inner), GRASS_D)
        c.shape(intersect(polyline([tip(t), tip(t + 6, -5)], 1.1), inner), GRASS_D)
    return c


# ---- platforms -------------------------------------------------------------------------

def platform_grass():
    c = Canvas(200, 40)
    body = rrect(100, 22, 98, 16, 10)
    c.outlined(body, vgrad(SOIL, SOIL_D, 10, 38), INK, 2)
    rnd = random.Random(11)
    for _ in range(14):
        x, y = rnd.uniform(14, 186), rnd.uniform(22, 32)
        c.shape(ellipse(x, y, rnd.uniform(2, 4), rnd.uniform(1.4, 2.2)), shade(SOIL_D, -0.15))
    # Grass cap with a scalloped lower edge.
    def cap(x, y):
        edge = 15 + 2.2 * math.cos((x - 4) / 200 * 2 * math.pi * 9)
        top = rrect(100, 11, 98, 9, 9)(x, y)
        return max(top, y - edge)
    c.outlined(cap, vgrad(hexcolor("9BE37A"), GRASS, 4, 18), INK, 2)
    for i in range(9):
        x = 16 + i * 21
        c.shape(ellipse(x, 7, 4, 1.3), (1, 1, 1, 0.3))
    return c


def platform_stone():
    c = Canvas(200, 40)
    body = rrect(100, 20, 98, 18, 7)
    c.outlined(body, vgrad(shade(STONE, 0.15), STONE_D, 2, 38), INK, 2)
    inner = grow(body, -2)
    for x in (40, 90, 140):
        c.shape(intersect(segment(x, 3, x, 19, 2), inner), shade(STONE_D, -0.2))
    for x in (20, 68, 118, 168):
        c.shape(intersect(segment(x, 21, x, 37, 2), inner), shade(STONE_D, -0.2))
    c.shape(intersect(segment(2, 20, 198, 20, 2), inner), shade(STONE_D, -0.2))
    c.shape(intersect(rrect(100, 6, 94, 2, 2), inner), (1, 1, 1, 0.22))
    return c


def platform_cloud():
    c = Canvas(200, 40)
    puffs = [(20, 24, 14), (45, 17, 15), (75, 14, 15), (105, 16, 16), (135, 13, 14), (160, 18, 15), (182, 24, 13)]
    shape = rrect(100, 28, 96, 9, 9)
    for x, y, r in puffs:
        shape = smooth_union(shape, circle(x, y, r), 5)
    c.glow(shape, (1, 1, 1, 0.25), 3)
    c.outlined(shape, vgrad(CLOUD, CLOUD_S, 6, 38), hexcolor("8A82C8"), 1.5)
    for x, y, r in puffs[1:6]:
        c.shape(ellipse(x - 3, y - 4, r * 0.45, r * 0.22), (1, 1, 1, 0.7))
    return c


def platform_breakable(stage):
    c = Canvas(200, 40)
    body = rrect(100, 20, 98, 16, 6)
    holes = []
    if stage >= 2:
        holes = [polygon([(118, 2), (134, 2), (128, 16), (138, 38), (112, 38), (120, 20)]),
                 polygon([(40, 38), (54, 38), (50, 28)])]
        for h in holes:
            body = subtract(body, h)
    c.outlined(body, vgrad(shade(WOOD, 0.1), WOOD_D, 4, 38), INK, 2)
    inner = grow(body, -2)
    for y in (14, 26):
        c.shape(intersect(segment(2, y, 198, y, 1.5), inner), shade(WOOD_D, -0.25))
    for x in (12, 188):
        for y in (9, 31):
            c.shape(circle(x, y, 2), STEEL_D)
    cracks = []
    if stage >= 1:
        cracks += [[(70, 4), (76, 14), (72, 22), (80, 34)], [(150, 6), (146, 16), (154, 24)]]
    if stage >= 2:
        cracks += [[(30, 8), (38, 18), (34, 28), (44, 36)], [(96, 36), (102, 26), (98, 18), (106, 8)],
                   [(160, 30), (170, 22), (178, 30)]]
    for line in cracks:
        c.shape(intersect(polyline(line, 2.6), inner), shade(WOOD_D, -0.55))
    return c


# ---- level objects ---------------------------------------------------------------------

def spring(released):
    c = Canvas(60, 80)
    c.outlined(rrect(30, 74, 26, 5, 3), vgrad(STEEL, STEEL_D, 69, 79), INK, 1.5)  # base plate
    top = 30 if released else 50
    turns = 6
    wire = (6, 3.2) if released else (4.4, 2.2)
    ys = [72 - (72 - top - 6) * i / turns for i in range(turns + 1)]
    pts = []
    for i, y in enumerate(ys):
        pts.append((30 + (15 if i % 2 else -15), y))
    c.shape(polyline(pts, wire[0]), INK)
    c.shape(polyline(pts, wire[1]), hexcolor("FF8A5C"))
    c.outlined(rrect(30, top, 24, 5, 4), vgrad(hexcolor("FF6F61"), DANGER_D, top - 5, top + 5), INK, 1.5)
    c.shape(rrect(24, top - 2, 14, 1.2, 1.2), (1, 1, 1, 0.4))
    if released:
        for dx in (-18, 0, 18):
            c.shape(segment(30 + dx, top - 12, 30 + dx * 1.3, top - 22, 2.2), GOLD_L)
    return c


def spikes():
    c = Canvas(100, 40)
    c.outlined(rrect(50, 35, 49, 5, 3), vgrad(DANGER, DANGER_D, 30, 40), INK, 1.5)
    for i in range(5):
        x = 10 + i * 20
        tri = polygon([(x - 9, 31), (x, 3), (x + 9, 31)])
        c.outlined(tri, vgradx(shade(STEEL, 0.3), STEEL_D, x - 9, x + 9), INK, 1.5)
        c.shape(polygon([(x - 1, 8), (x, 5), (x + 1, 8), (x, 12)]), hexcolor("FF6A5E"))
    return c


def chest(opened):
    c = Canvas(80, 72)
    box = rrect(40, 52, 32, 16, 4)
    if opened:
        c.glow(rrect(40, 36, 20, 6, 6), GOLD_L[:3] + (0.6,), 12)
        for a in (-60, -30, 0, 30, 60):
            t = math.radians(a - 90)
            c.shape(segment(40 + 8 * math.cos(t), 34 + 8 * math.sin(t), 40 + 30 * math.cos(t), 34 + 30 * math.sin(t), 3),
                    GOLD_L[:3] + (0.7,))
        lid = polygon([(10, 30), (14, 14), (66, 14), (70, 30)])
        c.outlined(lid, vgrad(shade(WOOD, -0.2), WOOD_D, 14, 30), INK, 2)
        c.outlined(rrect(40, 38, 30, 3, 2), GOLD_L, INK, 1)
        for x in (30, 40, 50):
            c.outlined(circle(x, 36, 4), GOLD, GOLD_D, 1)
    c.outlined(box, vgrad(WOOD, WOOD_D, 36, 68), INK, 2)
    for x in (16, 64):
        c.outlined(rrect(x, 52, 3, 16, 1), GOLD, INK, 1)
    if not opened:
        c.outlined(rrect(40, 28, 32, 10, 6), vgrad(shade(WOOD, 0.15), WOOD, 18, 38), INK, 2)
        for x in (16, 64):
            c.outlined(rrect(x, 28, 3, 10, 1), GOLD, INK, 1)
        c.outlined(rrect(40, 40, 6, 7, 2), GOLD, INK, 1.2)
        c.shape(circle(40, 39, 1.8), INK)
    else:
        c.outlined(rrect(40, 40, 6, 5, 2), GOLD, INK, 1.2)
    return c


def black_hole():
    c = Canvas(120, 120)
    cx = cy = 60

    def swirl(x, y):
        dx, dy = x - cx, y - cy
        r = math.hypot(dx, dy)
        if r > 58:
            return None
        a = math.atan2(dy, dx)
        arms = 0.5 + 0.5 * math.cos(3 * a + r * 0.16)
        fade = clamp((58 - r) / 20)
        inner = clamp((r - 14) / 10)
        violet = mix(hexcolor("C08CFF"), hexcolor("3A2A7A"), r / 58)
        col = mix(hexcolor("120A2A"), violet, arms ** 2 * inner)
        return col[:3] + (fade * (0.55 + 0.45 * arms) * max(inner, 1 - clamp((r - 4) / 14)),)
    c.pixels(swirl)
    c.glow(circle(cx, cy, 14), hexcolor("7A5CE0", 0.8), 6)
    c.shape(circle(cx, cy, 14), hexcolor("05030F"))
    c.shape(ring(cx, cy, 15, 1.6), hexcolor("E6D4FF", 0.9))
    return c


def enemy_blob(tint):
    # A round grump with two eyes and stubby horns; the kill turns it green in the game.
    c = Canvas(100, 80)
    body = smooth_union(ellipse(50, 48, 40, 28), union(circle(24, 22, 8), circle(76, 22, 8)), 6)
    c.outlined(body, vgrad(shade(tint, 0.25), shade(tint, -0.35), 14, 76), INK, 2)
    c.shape(ellipse(50, 64, 26, 9), (0, 0, 0, 0.15))
    for ex in (37, 63):
        c.outlined(circle(ex, 44, 9), WHITE, INK, 1.5)
        c.shape(circle(ex + 1.5, 46, 4.2), INK)
    c.shape(segment(28, 31, 44, 36, 3), INK)
    c.shape(segment(72, 31, 56, 36, 3), INK)
    c.shape(ellipse(34, 28, 8, 3), (1, 1, 1, 0.35))
    return c


def enemy_flyer():
    # A bat-winged wisp eater that floats on its path.
    c = Canvas(120, 70)
    wing = lambda s: polygon([(60, 34), (60 + s * 56, 10), (60 + s * 44, 30), (60 + s * 54, 44), (60 + s * 30, 42)])
    for side in (-1, 1):
        c.outlined(wing(side), vgrad(hexcolor("9B6BD8"), hexcolor("4B2C86"), 10, 46), INK, 1.5)
    c.outlined(circle(60, 36, 20), vgrad(hexcolor("B58CF0"), hexcolor("5B3A9A"), 16, 56), INK, 2)
    for ex in (52, 68):
        c.shape(circle(ex, 33, 5), hexcolor("FFE66B"))
        c.shape(circle(ex, 34, 2.2), INK)
    c.shape(polygon([(54, 44), (57, 50), (60, 44), (63, 50), (66, 44)]), WHITE)
    return c


def bird(hit):
    # The coin bird: a round flier with a coin in its beak until it is touched.
    c = Canvas(90, 64)
    c.outlined(ellipse(42, 36, 28, 20), vgrad(hexcolor("FFB04A"), hexcolor("D86A1E"), 16, 56), INK, 2)
    c.outlined(polygon([(44, 30), (20, 10), (34, 34)]), vgrad(hexcolor("FFD27A"), hexcolor("E08A2E"), 10, 34), INK, 1.5)
    c.outlined(polygon([(66, 32), (84, 36), (66, 42)]), GOLD, INK, 1.5)
    c.shape(circle(58, 30, 4), WHITE)
    c.shape(circle(59, 30, 2), INK)
    if not hit:
        c.outlined(circle(84, 40, 7), vgrad(GOLD_L, GOLD_D, 33, 47), INK, 1.2)
    return c


def bubble():
    c = Canvas(60, 60)
    c.shape(circle(30, 30, 27), hexcolor("9FE8FF", 0.25))
    c.shape(ring(30, 30, 26, 2.2), hexcolor("DDF8FF", 0.9))
    c.shape(polygon(star_points(30, 31, 11, 5)), GOLD)
    c.shape(ellipse(20, 18, 7, 3.5), (1, 1, 1, 0.7))
    return c


def wind_streaks():
    # Pale streaks drawn over a wind zone, pointing the way it blows (to the right).
    c = Canvas(200, 80)
    rnd = random.Random(5)
    for i in range(7):
        y = 8 + i * 10 + rnd.uniform(-2, 2)
        x0 = rnd.uniform(4, 70)
        x1 = x0 + rnd.uniform(70, 120)
        c.shape(segment(x0, y, x1, y, 2.4), (1, 1, 1, 0.35))
        c.shape(polygon([(x1, y - 4), (x1 + 9, y), (x1, y + 4)]), (1, 1, 1, 0.45))
    return c


def water():
    c = Canvas(200, 80)
    def w(x, y):
        surface = 8 + 3 * math.sin(x / 200 * 2 * math.pi * 4)
        if y < surface:
            return None
        t = clamp((y - surface) / 70)
        col = mix(hexcolor("5FD3F0"), hexcolor("1E5FA8"), t)
        return col[:3] + (0.55 + 0.25 * t,)
    c.pixels(w)
    for i in range(6):
        c.shape(ellipse(20 + i * 33, 12 + 3 * math.sin(i), 9, 1.4), (1, 1, 1, 0.5))
    return c


def crate():
    c = Canvas(80, 80)
    c.outlined(rrect(40, 40, 36, 36, 5), vgrad(WOOD, WOOD_D, 4, 76), INK, 2)
    c.shape(rrect(40, 40, 28, 28, 3), shade(WOOD, -0.12))
    c.shape(segment(14, 14, 66, 66, 6), shade(WOOD, 0.1))
    c.shape(segment(14, 14, 66, 66, 1.5), WOOD_D)
    return c


def coin():
    c = Canvas(40, 40)
    c.outlined(circle(20, 20, 18), vgrad(GOLD, GOLD_D, 2, 38), INK, 1.6)
    c.shape(ring(20, 20, 12.5, 1.6), shade(GOLD_D, -0.1))
    c.shape(circle(20, 20, 11.5), vgrad(GOLD_L, GOLD, 8, 32))
    c.shape(polygon(star_points(20, 20.5, 7.5, 3.3)), shade(GOLD_D, 0.1))
    c.shape(ellipse(13, 11, 4, 2.2), (1, 1, 1, 0.6))
    return c


def star():
    c = Canvas(48, 48)
    pts = star_points(24, 26, 22, 10)
    shape = grow(polygon(pts), 0)
    c.glow(shape, GOLD_L[:3] + (0.4,), 3)
    c.outlined(shape, vgrad(GOLD_L, GOLD, 6, 44), INK, 1.8)
    c.shape(polygon(star_points(24, 26, 11, 5)), (1, 1, 1, 0.35))
    c.shape(ellipse(19, 17, 3.5, 2), (1, 1, 1, 0.7))
    return c


def goal_post():
    c = Canvas(24, 140)
    c.outlined(rrect(12, 76, 4.5, 62, 3), vgradx(shade(GOLD, 0.3), GOLD_D, 7, 17), INK, 1.5)
    for y in range(30, 136, 12):
        c.shape(intersect(segment(7, y + 5, 17, y - 3, 2.5), rrect(12, 76, 3, 60, 2)), hexcolor("FFF8E0"))
    c.glow(circle(12, 11, 8), TINTS["cyan"][:3] + (0.6,), 4)
    c.outlined(circle(12, 11, 7.5), vgrad(hexcolor("E6FBFF"), TINTS["cyan"], 4, 18), INK, 1.5)
    return c


def goal_flag():
    c = Canvas(80, 120)
    c.outlined(rrect(10, 62, 3, 56, 2), vgradx(STEEL, STEEL_D, 7, 13), INK, 1.2)
    c.outlined(circle(10, 6, 5), GOLD, INK, 1.2)

    def flag(x, y):
        wave = 3 * math.sin((x - 13) / 60 * 2 * math.pi)
        top, bottom = 14 + wave, 50 + wave - (x - 13) * 0.18
        return max(13 - x, x - 74, top - y, y - bottom)
    c.outlined(flag, vgradx(TINTS["cyan"], VIOLET, 13, 74), INK, 1.5)
    c.shape(intersect(polygon(star_points(42, 31, 9, 4)), grow(flag, -2)), GOLD_L)
    c.outlined(rrect(10, 116, 9, 3, 2), STEEL_D, INK, 1)
    return c


def rope_link():
    c = Canvas(12, 30)
    c.outlined(rrect(6, 15, 4.5, 14.5, 4.5), vgradx(hexcolor("E8C58A"), hexcolor("A87A44"), 1, 11), INK, 1.1)
    for y in (6, 13, 20, 27):
        c.shape(intersect(segment(2, y + 3, 10, y - 3, 1.3), rrect(6, 15, 3.5, 13.5, 3.5)), hexcolor("8A5F33"))
    return c


def rope_strip():
    # Drawn along the rope (u along its length, v across): strands twisting along x.
    c = Canvas(24, 8)
    c.outlined(rrect(12, 4, 13, 3.2, 2), vgrad(hexcolor("E8C58A"), hexcolor("A87A44"), 1, 7), INK, 1.0)
    for x in (-2, 6, 14, 22):
        c.shape(intersect(segment(x, 7, x + 5, 1, 1.3), rrect(12, 4, 13, 2.4, 2)), hexcolor("8A5F33"))
    return c


def scarecrow_body():
    c = Canvas(20, 30)
    c.outlined(rrect(10, 15, 8, 13.5, 4), vgrad(hexcolor("D9A35B"), hexcolor("9C6A34"), 2, 28), INK, 1.2)
    for y in (9, 17, 24):
        c.shape(segment(4, y, 16, y + 1, 1.0), hexcolor("7A4A26"))
    return c


def scarecrow_head():
    c = Canvas(22, 22)
    c.outlined(circle(11, 11, 9.5), vgrad(hexcolor("FFB347"), hexcolor("D9731F"), 2, 20), INK, 1.2)
    for x in (7.5, 14.5):
        c.shape(circle(x, 9.5, 1.8), INK)
    c.shape(segment(7, 14.5, 15, 14.5, 1.2), INK)
    return c


def scarecrow_limb():
    c = Canvas(8, 26)
    c.outlined(rrect(4, 13, 2.6, 11.8, 2.2), vgradx(hexcolor("C98A4E"), hexcolor("7A4A26"), 1, 7), INK, 1.0)
    return c


def danger_strip():
    c = Canvas(540, 64)

    def paint(x, y):
        # Transparent at the top, a glowing red edge, hazard stripes fading downwards.
        if y < 10:
            return DANGER[:3] + (0.5 * (y / 10) ** 2,)
        stripe = ((x + y) // 27) % 2 == 0  # 540 / 54: the strip tiles sideways
        base = DANGER_D if stripe else hexcolor("3A1020")
        col = mix(base, hexcolor("1A0A14"), (y - 10) / 54)
        edge = clamp(1 - (y - 10) / 6)
        col = mix(col, hexcolor("FF8A6E"), edge)
        return col[:3] + (0.92,)
    c.pixels(paint)
    return c


# ---- backgrounds -----------------------------------------------------------------------

def bg_sky():
    w, h = 540, 960
    c = Canvas(w, h)
    for y in range(h):
        t = y / (h - 1)
        col = mix(SKY_TOP, SKY_MID, t / 0.55) if t < 0.55 else mix(SKY_MID, SKY_LOW, (t - 0.55) / 0.45)
        base = y * w * 4
        for x in range(w):
            c.px[base + x * 4:base + x * 4 + 4] = [col[0], col[1], col[2], 1.0]
    moon = subtract(circle(420, 150, 36), circle(438, 138, 30))  # a crescent
    c.glow(moon, hexcolor("FFF4D6", 0.22), 50, box=(300, 30, 540, 280), power=2.5)
    c.shape(moon, hexcolor("FFF4D6"), box=(380, 110, 460, 190))
    rnd = random.Random(7)
    for _ in range(150):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h * 0.8)
        r = rnd.choice((0.7, 0.9, 1.1, 1.5))
        a = rnd.uniform(0.4, 1.0) * (1 - y / (h * 0.95))
        c.shape(circle(x, y, r), (1, 1, 0.95, a), box=box_of(x, y, r, r))
    for _ in range(10):
        x, y = rnd.uniform(20, w - 20), rnd.uniform(20, h * 0.6)
        c.shape(union(segment(x - 5, y, x + 5, y, 1.2), segment(x, y - 5, x, y + 5, 1.2)), (1, 1, 0.9, 0.8),
                box=box_of(x, y, 6, 6))
        c.glow(circle(x, y, 1.5), (1, 1, 0.9, 0.5), 4, box=box_of(x, y, 6, 6))
    return c


def hills(near):
    w, h = 540, 300
    c = Canvas(w, h)
    # Whole periods across the width so the tile repeats without a seam.
    if near:
        waves = [(2, 26, 0.3), (5, 12, 1.7), (9, 5, 0.2)]
        base, top, bottom, crest = 150, hexcolor("2F5D6E"), hexcolor("172B40"), hexcolor("4D8C8A")
    else:
        waves = [(1, 34, 1.1), (3, 20, 0.5), (7, 6, 2.0)]
        base, top, bottom, crest = 110, hexcolor("3E3A7E"), hexcolor("26285A"), hexcolor("5C56A6")

    def height(x):
        return base + sum(a * math.sin(2 * math.pi * k * x / w + p) for k, a, p in waves)

    def paint(x, y):
        d = height(x) - y
        if d > 0.5:
            return None
        cov = clamp(0.5 - d)
        col = mix(top, bottom, (y - height(x)) / (h - base + 40))
        if -d < 4:
            col = mix(crest, col, -d / 4)
        return col[:3] + (cov,)
    c.pixels(paint)
    if near:
        for i in range(6):
            x = 45 + i * 90 + (17 if i % 2 else 0)
            y = height(x) + 4
            c.shape(segment(x, y, x, y - 16, 3), hexcolor("1A2A3A"))
            c.shape(polygon([(x - 10, y - 10), (x, y - 38), (x + 10, y - 10)]), hexcolor("22444F"))
            c.shape(polygon([(x - 8, y - 22), (x, y - 46), (x + 8, y - 22)]), hexcolor("2A5560"))
    return c


# ---- particles (white so the emitter can tint them) -----------------------------------

def particle_dot():
    c = Canvas(16, 16)
    c.pixels(lambda x, y: (1, 1, 1, clamp(1 - math.hypot(x - 8, y - 8) / 8) ** 1.8))
    return c


def particle_spark():
    c = Canvas(16, 16)
    c.glow(circle(8, 8, 1), (1, 1, 1, 0.5), 5)
    c.shape(polygon(star_points(8, 8, 7.5, 1.6, 4)), WHITE)
    return c


def particle_ring():
    c = Canvas(32, 32)
    c.glow(ring(16, 16, 12, 2), (1, 1, 1, 0.45), 3)
    c.shape(ring(16, 16, 12, 2.5), WHITE)
    return c


# ---- interface -------------------------------------------------------------------------

def ui_button(pressed):
    c = Canvas(120, 60)
    lip = 2 if pressed else 6
    top = 2 + (6 - lip)
    body = rrect(60, top + (56 - top) / 2 + 1, 58, (56 - top) / 2 + 1, 16)
    c.outlined(body, TEAL_D, INK, 2)  # the darker lip under the face
    face = rrect(60, top + (52 - top - lip + 6) / 2, 56, (52 - top - lip + 6) / 2, 14)
    col_top, col_bottom = (shade(TEAL, 0.25), TEAL) if not pressed else (TEAL, shade(TEAL, -0.15))
    c.shape(face, vgrad(col_top, col_bottom, top, 56 - lip))
    c.shape(rrect(60, top + 6, 44, 2.5, 2.5), (1, 1, 1, 0.35 if not pressed else 0.2))
    return c


def ui_panel():
    c = Canvas(160, 160)
    body = rrect(80, 80, 78, 78, 28)
    # Opaque: a dialog hides what lies under it.
    c.shape(body, hexcolor("7F76D6"))
    c.shape(grow(body, -3), vgrad(hexcolor("2C2A66"), hexcolor("1C1B47"), 3, 157))
    c.shape(rrect(80, 12, 50, 2, 2), (1, 1, 1, 0.12))
    return c


def ui_icon_coin():
    c = Canvas(48, 48)
    c.paste(coin(), 4, 4)
    return c


def ui_icon_star():
    c = Canvas(48, 48)
    c.paste(star(), 0, 0)
    return c


def ui_icon_energy():
    c = Canvas(48, 48)
    bolt = polygon([(28, 2), (9, 27), (21, 27), (16, 46), (39, 18), (26, 18), (32, 2)])
    c.glow(bolt, hexcolor("FFE066", 0.4), 3)
    c.outlined(bolt, vgrad(hexcolor("FFF3A0"), hexcolor("FFB21E"), 2, 46), INK, 1.8)
    return c


def ui_icon_pause():
    c = Canvas(48, 48)
    for x in (17, 31):
        c.outlined(rrect(x, 24, 5.5, 16, 3), WHITE, INK, 1.8)
    return c


def ui_icon_back():
    c = Canvas(48, 48)
    arrow = (polygon([(6, 24), (24, 7), (24, 17), (41, 17), (41, 31), (24, 31), (24, 41)]))
    c.outlined(grow(arrow, 1.5), WHITE, INK, 1.8)
    return c


def ui_icon_settings():
    # A cog: eight square teeth on a wheel with a hole in the middle.
    c = Canvas(48, 48)
    teeth = []
    for i in range(8):
        a = i * math.pi / 4
        ca, sa = math.cos(a), math.sin(a)
        pts = [(24 + ca * r - sa * w, 24 + sa * r + ca * w) for r, w in ((12, -4.5), (20, -3.5), (20, 3.5), (12, 4.5))]
        teeth.append(polygon(pts))
    cog = subtract(union(circle(24, 24, 14.5), *teeth), circle(24, 24, 5.5))
    c.outlined(cog, vgrad(WHITE, STEEL, 4, 44), INK, 1.8)
    return c


def ui_icon_wardrobe():
    # A little shirt on a hanger: the menu's wardrobe button.
    c = Canvas(48, 48)
    c.shape(polyline([(24, 9), (24, 5), (27, 3)], 2.2), INK)
    c.shape(polyline([(24, 9), (10, 16), (38, 16), (24, 9)], 2), STEEL)
    shirt = polygon([(15, 16), (7, 22), (11, 29), (16, 26), (16, 44), (32, 44), (32, 26), (37, 29), (41, 22), (33, 16),
                     (28, 19), (20, 19)])
    c.outlined(shirt, vgrad(hexcolor("FF9AD5"), hexcolor("C2407F"), 16, 44), INK, 1.8)
    c.shape(circle(24, 31, 2.5), GOLD)
    return c


def ui_icon_store():
    # A shopping bag with two handles and a coin on it: the menu's store button.
    c = Canvas(48, 48)
    for x in (17, 31):
        c.shape(ring(x, 16, 5, 3), INK)
        c.shape(ring(x, 16, 5, 1.4), STEEL)
    bag = polygon([(6, 17), (42, 17), (40, 44), (8, 44)])
    c.outlined(bag, vgrad(hexcolor("7FE3FF"), hexcolor("2F7FB8"), 17, 44), INK, 1.8)
    c.shape(rrect(24, 19.5, 17, 1.2, 0.6), (1, 1, 1, 0.35))
    c.outlined(circle(24, 31, 7.5), vgrad(GOLD_L, GOLD, 24, 38), INK, 1.5)
    c.shape(segment(24, 27.5, 24, 34.5, 1.6), GOLD_D)
    return c


def ui_star(full):
    c = Canvas(64, 64)
    shape = grow(polygon(star_points(32, 34, 29, 13)), -1.5)
    if full:
        c.glow(shape, GOLD_L[:3] + (0.45,), 4)
        c.outlined(grow(shape, 1.5), vgrad(GOLD_L, GOLD, 6, 60), INK, 2.2)
        c.shape(ellipse(25, 22, 4.5, 2.5), (1, 1, 1, 0.7))
    else:
        c.outlined(grow(shape, 1.5), hexcolor("2A2858", 0.85), hexcolor("6E68B0"), 2.5)
    return c


def ui_lock():
    c = Canvas(48, 48)
    c.shape(ring(24, 19, 9.5, 6.5), INK)
    c.shape(ring(24, 19, 9.5, 3.2), STEEL)
    c.outlined(rrect(24, 32, 15, 12, 4), vgrad(GOLD, GOLD_D, 20, 44), INK, 1.8)
    c.shape(circle(24, 30, 3), INK)
    c.shape(segment(24, 30, 24, 37, 2.5), INK)
    return c


def ui_check():
    c = Canvas(48, 48)
    pts = [(9, 25), (19, 35), (39, 12)]
    c.shape(polyline(pts, 12), INK)
    c.shape(polyline(pts, 8), GREEN_OK)
    c.shape(polyline([(10.5, 24), (19, 32.5)], 2), (1, 1, 1, 0.35))
    return c


def ui_hint_drag():
    # The steering hint: a fingertip between two arrows, "press and drag sideways".
    c = Canvas(160, 64)
    for sign in (-1, 1):
        tip, base = 80 + sign * 74, 80 + sign * 44
        arrow = polygon([(tip, 32), (base, 12), (base, 24), (80 + sign * 26, 24), (80 + sign * 26, 40), (base, 40),
                         (base, 52)])
        c.outlined(arrow, vgrad(WHITE, STEEL, 12, 52), INK, 2)
    c.glow(circle(80, 32, 17), (1, 1, 1, 0.35), 5)
    c.outlined(circle(80, 32, 17), vgrad(hexcolor("FFE0C8"), hexcolor("E8A888"), 15, 49), INK, 2.2)
    c.shape(ellipse(74, 25, 6, 3.5), (1, 1, 1, 0.6))
    return c
