# The daily challenges' menu icon: a stopwatch whose face holds a tick.
from canvas import Canvas, circle, rrect, ring, segment, union
from sprites import GOLD, GREEN_OK, INK, STEEL, STEEL_D, vgrad


def ui_icon_challenges():
    c = Canvas(48, 48)
    cx, cy, r = 24, 27, 17
    # The crown and the side button, behind the case.
    c.outlined(rrect(cx, 6, 4.5, 3, 1.2), STEEL, INK, 1.3)
    c.outlined(rrect(cx, 10, 2, 2.5, 0.6), STEEL_D, INK, 1.1)
    c.outlined(segment(36, 12, 39.5, 8.5, 4), STEEL, INK, 1.2)
    c.shape(circle(cx, cy, r + 2), INK)
    c.shape(circle(cx, cy, r), vgrad(GOLD, (0.77, 0.51, 0.06, 1.0), cy - r, cy + r))
    c.shape(circle(cx, cy, r - 3.2), (0.97, 0.96, 1.0, 1.0))
    c.shape(ring(cx, cy, r - 3.2, 0.9), INK)
    # Minute marks at the quarters, then the tick.
    for x0, y0, x1, y1 in ((cx, cy - 12.5, cx, cy - 10.5), (cx, cy + 10.5, cx, cy + 12.5),
                           (cx - 12.5, cy, cx - 10.5, cy), (cx + 10.5, cy, cx + 12.5, cy)):
        c.shape(segment(x0, y0, x1, y1, 1.2), STEEL_D)
    tick = union(segment(cx - 6.5, cy + 0.5, cx - 2, cy + 5.5, 3.2), segment(cx - 2, cy + 5.5, cx + 7, cy - 5, 3.2))
    c.outlined(tick, GREEN_OK, INK, 1.1)
    return c


SPRITES = {"ui_icon_challenges": ui_icon_challenges}
