#!/usr/bin/env python3
"""Writes the call screens' and the chat's glyphs and bubble shapes, white on transparent PNGs, to
Resources/Sprites/ (glyphs 128 x 128).

White, so that each image's colour tints them. Drawn four times larger and scaled down for smooth edges.
scripts/make-media.sh runs it (needs PIL); the output is the same on every run.
  make-ui-sprites.py OUT_FOLDER
"""

import math
import sys
from pathlib import Path

from PIL import Image, ImageDraw

SIZE = 128
SCALE = 4
S = SIZE * SCALE
WHITE = (255, 255, 255, 255)


def canvas():
    img = Image.new("RGBA", (S, S), (255, 255, 255, 0))
    return img, ImageDraw.Draw(img)


def u(v):
    """Design units (0..128) to drawing pixels."""
    return v * SCALE


def rounded_line(d, points, width):
    d.line([(u(x), u(y)) for x, y in points], fill=WHITE, width=u(width), joint="curve")
    for x, y in (points[0], points[-1]):
        r = u(width) / 2
        d.ellipse([u(x) - r, u(y) - r, u(x) + r, u(y) + r], fill=WHITE)


def handset(d, angle_deg):
    """A telephone handset: a curved grip with an ear and a mouth piece, turned by angle_deg about the centre."""
    a = math.radians(angle_deg)

    def rot(x, y):
        x, y = x - 64, y - 64
        return (64 + x * math.cos(a) - y * math.sin(a), 64 + x * math.sin(a) + y * math.cos(a))

    # The grip: a quarter circle about the top-right corner, from the ear piece (top left) to the mouth piece
    # (bottom right), bulging to the bottom left.
    arc = [rot(100 + 72 * math.cos(t), 28 + 72 * math.sin(t)) for t in
           [math.radians(180 - i * 4.5) for i in range(21)]]
    rounded_line(d, arc, 18)
    centre = rot(100, 28)
    for end, inward in ((arc[0], arc[1]), (arc[-1], arc[-2])):
        # Each piece is a fat rounded bar across the end of the grip, towards the arc's centre.
        ex, ey = end
        ix, iy = inward
        dx, dy = ex - ix, ey - iy
        n = math.hypot(dx, dy)
        px, py = -dy / n, dx / n
        if px * (centre[0] - ex) + py * (centre[1] - ey) < 0:
            px, py = -px, -py
        rounded_line(d, [(ex - px * 4, ey - py * 4), (ex + px * 16, ey + py * 16)], 30)


def phone():
    img, d = canvas()
    handset(d, 0)
    return img


def hang_up():
    img, d = canvas()
    handset(d, 135)
    return img


def mic(slashed):
    img, d = canvas()
    d.rounded_rectangle([u(46), u(14), u(82), u(78)], radius=u(18), fill=WHITE)
    d.arc([u(30), u(34), u(98), u(96)], 0, 180, fill=WHITE, width=u(8))
    rounded_line(d, [(64, 96), (64, 112)], 8)
    rounded_line(d, [(46, 114), (82, 114)], 8)
    if slashed:
        slash(img)
    return img


def speaker():
    img, d = canvas()
    d.rectangle([u(16), u(48), u(38), u(80)], fill=WHITE)
    d.polygon([(u(34), u(48)), (u(66), u(22)), (u(66), u(106)), (u(34), u(80))], fill=WHITE)
    for r in (18, 34):
        d.arc([u(66 - r), u(64 - r), u(66 + r), u(64 + r)], -50, 50, fill=WHITE, width=u(8))
    return img


def camera_off():
    img, d = canvas()
    d.rounded_rectangle([u(12), u(36), u(88), u(92)], radius=u(12), fill=WHITE)
    d.polygon([(u(92), u(56)), (u(118), u(40)), (u(118), u(88)), (u(92), u(72))], fill=WHITE)
    slash(img)
    return img


def camera():
    img, d = canvas()
    d.rounded_rectangle([u(12), u(36), u(88), u(92)], radius=u(12), fill=WHITE)
    d.polygon([(u(92), u(56)), (u(118), u(40)), (u(118), u(88)), (u(92), u(72))], fill=WHITE)
    return img


def back():
    img, d = canvas()
    rounded_line(d, [(78, 24), (40, 64), (78, 104)], 14)
    return img


def bubble():
    """The chat bubble: a rounded square whose corners the renderer keeps as it stretches the middle."""
    size, radius = 96, 28
    img = Image.new("RGBA", (size * SCALE, size * SCALE), (255, 255, 255, 0))
    ImageDraw.Draw(img).rounded_rectangle([0, 0, size * SCALE - 1, size * SCALE - 1], radius=radius * SCALE,
                                          fill=WHITE)
    return img.resize((size, size), Image.LANCZOS)


def tail():
    """A bubble's tail at its top-left corner: the left 20 units stick out with a curved underside, the rest
    squares off the bubble's rounded corner beneath it."""
    w, h = 52, 34
    img = Image.new("RGBA", (w * SCALE, h * SCALE), (255, 255, 255, 0))
    d = ImageDraw.Draw(img)
    curve = [(20 * (1 - (1 - t) ** 2), 2 + 30 * t) for t in [i / 16 for i in range(17)]]
    points = [(0, 0), (w, 0), (w, h)] + [(20, h)] + list(reversed(curve))
    d.polygon([(x * SCALE, y * SCALE) for x, y in points], fill=WHITE)
    return img.resize((w, h), Image.LANCZOS)


def slash(img):
    """A diagonal stroke with a transparent margin, so it reads over the glyph beneath."""
    cut = Image.new("L", (S, S), 0)
    ImageDraw.Draw(cut).line([(u(18), u(14)), (u(114), u(110))], fill=255, width=u(22))
    clear = Image.new("RGBA", (S, S), (255, 255, 255, 0))
    img.paste(clear, (0, 0), cut)
    rounded_line(ImageDraw.Draw(img), [(20, 16), (112, 108)], 8)


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    glyphs = {
        "icon_phone": phone(),
        "icon_hangup": hang_up(),
        "icon_mic_off": mic(True),
        "icon_speaker": speaker(),
        "icon_camera_off": camera_off(),
        "icon_camera": camera(),
        "icon_back": back(),
    }
    for name, img in glyphs.items():
        img.resize((SIZE, SIZE), Image.LANCZOS).save(out / f"{name}.png", optimize=True)
    bubble().save(out / "bubble.png", optimize=True)
    # A shade for text over the video: opaque at the bottom, clear at the top (tinted dark; shade_top is the same upside down).
    shade = Image.new("RGBA", (4, 256))
    for y in range(256):
        alpha = round(255 * (y / 255) ** 1.6)
        for x in range(4):
            shade.putpixel((x, y), (255, 255, 255, alpha))
    shade.save(out / "shade.png", optimize=True)
    shade.transpose(Image.FLIP_TOP_BOTTOM).save(out / "shade_top.png", optimize=True)
    left = tail()
    left.save(out / "bubble_tail_left.png", optimize=True)
    left.transpose(Image.FLIP_LEFT_RIGHT).save(out / "bubble_tail_right.png", optimize=True)
    # The renderer keeps the bubble's corners (left, top, right, bottom insets) as it stretches it.
    (out / "bubble.sprite.json").write_text('{"border": [28, 28, 28, 28]}\n')


if __name__ == "__main__":
    main()
