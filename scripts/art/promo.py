# The cross-promotion animation and the menu's short video, from the same frames: a wisp
# bouncing on a grass ledge under the night sky. The animation is a GIF89a (LZW written here);
# the video an AVI whose frames are PNG pictures, which FFmpeg reads as it reads any video.
import math
import struct

from canvas import Canvas, circle, ellipse, hexcolor, rrect, star_points, polygon
from sprites import INK, SKY_LOW, SKY_MID, SKY_TOP, TINTS, vgrad

W, H = 96, 64
FRAMES = 12
FPS = 12
GRASS = hexcolor("5FBF4A")
SOIL = hexcolor("6B4A2E")
STAR = hexcolor("FFF3B8")
WHITE = hexcolor("FFFFFF")


def frame(i):
    # One step of the bounce: up and down on a sine, squashed where it lands.
    t = i / FRAMES
    c = Canvas(W, H)
    c.shape(rrect(W / 2, H / 2, W, H, 0), vgrad(SKY_TOP, SKY_LOW, 0, H))
    for k, (sx, sy) in enumerate(((12, 10), (78, 8), (60, 20), (30, 24), (88, 30))):
        twinkle = 0.6 + 0.4 * math.cos(2 * math.pi * (t + k / 5))
        c.shape(polygon(star_points(sx, sy, 2.6, 1.1)), STAR[:3] + (twinkle,))
    c.shape(rrect(W / 2, H - 6, 34, 7, 4), SOIL)
    c.shape(rrect(W / 2, H - 11, 34, 3, 3), GRASS)
    lift = abs(math.sin(math.pi * t))
    squash = 1 + 0.25 * max(0.0, 0.35 - lift)
    cy = H - 22 - 26 * lift
    tint = TINTS["cyan"]
    c.shape(ellipse(W / 2, cy, 9 * squash, 9 / squash), INK)
    c.shape(ellipse(W / 2, cy, 8 * squash, 8 / squash), tint)
    for ex in (-3, 3):
        c.shape(circle(W / 2 + ex, cy - 1.5, 1.9), WHITE)
        c.shape(circle(W / 2 + ex + 0.5, cy - 1.2, 0.9), INK)
    return c


def frames():
    return [frame(i) for i in range(FRAMES)]


def rgb_bytes(c):
    # Straight RGB over the sky (the frames are opaque).
    out = bytearray()
    for i in range(0, len(c.px), 4):
        out += bytes(max(0, min(255, int(round(v * 255)))) for v in c.px[i:i + 3])
    return out


# A fixed 6 x 7 x 6 colour cube: every frame shares one table.
LEVELS = (6, 7, 6)


def palette():
    table = bytearray()
    for r in range(LEVELS[0]):
        for g in range(LEVELS[1]):
            for b in range(LEVELS[2]):
                table += bytes((r * 255 // (LEVELS[0] - 1), g * 255 // (LEVELS[1] - 1), b * 255 // (LEVELS[2] - 1)))
    return table + bytes(3 * (256 - len(table) // 3))


def index_of(r, g, b):
    qr = (r * (LEVELS[0] - 1) + 127) // 255
    qg = (g * (LEVELS[1] - 1) + 127) // 255
    qb = (b * (LEVELS[2] - 1) + 127) // 255
    return (qr * LEVELS[1] + qg) * LEVELS[2] + qb


def lzw(indices, min_size=8):
    # GIF's variable-width LZW: the code size grows as the table does; a full table starts over.
    clear, end = 1 << min_size, (1 << min_size) + 1
    out = bytearray()
    state = {"bits": 0, "n": 0, "size": min_size + 1, "next": end + 1}
    table = {}

    def emit(code):
        state["bits"] |= code << state["n"]
        state["n"] += state["size"]
        while state["n"] >= 8:
            out.append(state["bits"] & 0xFF)
            state["bits"] >>= 8
            state["n"] -= 8
        if state["next"] >= (1 << state["size"]) and state["size"] < 12:
            state["size"] += 1

    def reset():
        table.clear()
        table.update({(i,): i for i in range(clear)})
        state["size"], state["next"] = min_size + 1, end + 1

    reset()
    emit(clear)
    w = (indices[0],)
    for k in indices[1:]:
        wk = w + (k,)
        if wk in table:
            w = wk
            continue
        emit(table[w])
        if state["next"] >= 4095:
            emit(clear)
            reset()
        else:
            table[wk] = state["next"]
            state["next"] += 1
        w = (k,)
    emit(table[w])
    emit(end)
    if state["n"]:
        out.append(state["bits"] & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        part = data[i:i + 255]
        out += bytes((len(part),)) + part
    return bytes(out + b"\x00")


def gif(pictures, delay_cs):
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", W, H, 0xF7, 0, 0)  # global table of 256 colours
    out += palette()
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # for ever
    for c in pictures:
        rgb = rgb_bytes(c)
        indices = [index_of(rgb[i], rgb[i + 1], rgb[i + 2]) for i in range(0, len(rgb), 3)]
        out += b"\x21\xF9\x04" + struct.pack("<BHBB", 1 << 2, delay_cs, 0, 0)  # kept under the next
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, W, H, 0)
        out += b"\x08" + sub_blocks(lzw(indices))
    return bytes(out + b"\x3B")


def chunk(tag, data):
    return tag + struct.pack("<I", len(data)) + data + (b"\x00" if len(data) % 2 else b"")


def riff_list(kind, body):
    return chunk(b"LIST", kind + body)


def avi(pictures, fps):
    pngs = [c.png() for c in pictures]
    biggest = max(len(p) for p in pngs)
    n = len(pngs)
    avih = struct.pack("<10I4I", 1000000 // fps, biggest * fps, 0, 0x10, n, 0, 1, biggest, W, H, 0, 0, 0, 0)
    strh = b"vidsMPNG" + struct.pack("<IHHIIIIIIiI4h", 0, 0, 0, 0, 1, fps, 0, n, biggest, -1, 0, 0, 0, W, H)
    strf = struct.pack("<IiiHH4sIiiII", 40, W, H, 1, 24, b"MPNG", W * H * 3, 0, 0, 0, 0)
    hdrl = riff_list(b"hdrl", chunk(b"avih", avih) + riff_list(b"strl", chunk(b"strh", strh) + chunk(b"strf", strf)))
    movi_body = bytearray()
    index = bytearray()
    for p in pngs:
        index += b"00dc" + struct.pack("<III", 0x10, len(movi_body) + 4, len(p))
        movi_body += chunk(b"00dc", p)
    body = b"AVI " + hdrl + riff_list(b"movi", bytes(movi_body)) + chunk(b"idx1", bytes(index))
    return chunk(b"RIFF", body)


def make(folder):
    import os
    os.makedirs(folder, exist_ok=True)
    pictures = frames()
    made = {"wisp_bounce.gif": gif(pictures, 100 // FPS), "wisp_bounce.avi": avi(pictures, FPS)}
    for name, data in made.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        print(f"media/{name} {len(data)} bytes")
