# A small RGBA raster: shapes given as signed distance functions (negative inside), drawn
# with one pixel of anti-aliasing and composited "over", then written as PNG with zlib.
import math
import struct
import zlib


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def hexcolor(text, alpha=1.0):
    text = text.lstrip("#")
    return (int(text[0:2], 16) / 255, int(text[2:4], 16) / 255, int(text[4:6], 16) / 255, alpha)


def mix(a, b, t):
    t = clamp(t)
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def shade(c, k):
    # k > 0 lightens towards white, k < 0 darkens towards black; alpha kept.
    if k >= 0:
        return (c[0] + (1 - c[0]) * k, c[1] + (1 - c[1]) * k, c[2] + (1 - c[2]) * k, c[3])
    return (c[0] * (1 + k), c[1] * (1 + k), c[2] * (1 + k), c[3])


# Signed distance functions: each returns f(x, y) -> distance in pixels.
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    m = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * m


def rrect(cx, cy, hw, hh, r):
    def f(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return f


def segment(ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy or 1e-9
    half = width / 2

    def f(x, y):
        t = clamp(((x - ax) * dx + (y - ay) * dy) / ll)
        return math.hypot(x - ax - dx * t, y - ay - dy * t) - half
    return f


def polyline(points, width):
    return union(*[segment(a[0], a[1], b[0], b[1], width) for a, b in zip(points, points[1:])])


def polygon(points):
    n = len(points)

    def f(x, y):
        d = float("inf")
        inside = False
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            ex, ey = xj - xi, yj - yi
            wx, wy = x - xi, y - yi
            t = clamp((wx * ex + wy * ey) / (ex * ex + ey * ey or 1e-9))
            d = min(d, math.hypot(wx - ex * t, wy - ey * t))
            if (yi > y) != (yj > y) and x < xi + (y - yi) * ex / (ey or 1e-9):
                inside = not inside
            j = i
        return -d if inside else d
    return f


def star_points(cx, cy, outer, inner, count=5, rot=-math.pi / 2):
    pts = []
    for i in range(count * 2):
        r = outer if i % 2 == 0 else inner
        a = rot + i * math.pi / count
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def grow(f, amount):
    return lambda x, y: f(x, y) - amount


class Canvas:
    def __init__(self, width, height):
        self.w = width
        self.h = height
        self.px = [0.0] * (width * height * 4)

    def blend(self, x, y, c, a):
        if a <= 0:
            return
        i = (y * self.w + x) * 4
        p = self.px
        da = p[i + 3]
        out = a + da * (1 - a)
        if out <= 0:
            return
        for k in range(3):
            p[i + k] = (c[k] * a + p[i + k] * da * (1 - a)) / out
        p[i + 3] = out

    def shape(self, sdf, color, box=None, soft=1.0):
        # color is an RGBA tuple or a function (x, y, d) -> RGBA.
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        fn = callable(color)
        for y in range(y0, y1):
            for x in range(x0, x1):
                d = sdf(x + 0.5, y + 0.5)
                cov = clamp(0.5 - d / soft)
                if cov <= 0:
                    continue
                c = color(x + 0.5, y + 0.5, d) if fn else color
                self.blend(x, y, c, c[3] * cov)

    def glow(self, sdf, color, radius, box=None, power=2.0):
        # A halo fading from the shape's edge out to `radius` pixels.
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        for y in range(max(0, int(y0)), min(self.h, int(y1))):
            for x in range(max(0, int(x0)), min(self.w, int(x1))):
                d = sdf(x + 0.5, y + 0.5)
                if d >= radius:
                    continue
                a = 1.0 if d <= 0 else (1 - d / radius) ** power
                self.blend(x, y, color, color[3] * a)

    def outlined(self, sdf, fill, outline, width, box=None):
        self.shape(sdf, outline, box)
        self.shape(grow(sdf, -width), fill, box)

    def pixels(self, fn):
        # Per-pixel painter: fn(x, y) -> RGBA or None, composited over.
        for y in range(self.h):
            for x in range(self.w):
                c = fn(x + 0.5, y + 0.5)
                if c:
                    self.blend(x, y, c, c[3])

    def paste(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                i = (y * other.w + x) * 4
                a = other.px[i + 3]
                tx, ty = x + ox, y + oy
                if a > 0 and 0 <= tx < self.w and 0 <= ty < self.h:
                    self.blend(tx, ty, other.px[i:i + 3], a)

    def png(self):
        rows = bytearray()
        p = self.px
        for y in range(self.h):
            rows.append(0)
            base = y * self.w * 4
            for i in range(base, base + self.w * 4):
                rows.append(int(round(clamp(p[i]) * 255)))
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        out = b"\x89PNG\r\n\x1a\n"
        out += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        out += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
        out += chunk(b"IEND", b"")
        return out

    def save(self, path):
        with open(path, "wb") as f:
            f.write(self.png())


def smooth_union(a, b, k):
    def f(x, y):
        da, db = a(x, y), b(x, y)
        h = clamp(0.5 + 0.5 * (db - da) / k)
        return db + (da - db) * h - k * h * (1 - h)
    return f


def box_of(cx, cy, rx, ry, pad=2):
    return (cx - rx - pad, cy - ry - pad, cx + rx + pad, cy + ry + pad)
