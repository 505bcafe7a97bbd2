#!/usr/bin/env python3
"""Draws Quirra on camera: a flat-shaded animated portrait whose mouth follows her voice.

Writes raw RGB frames to standard output for ffmpeg to encode; called by scripts/make-media.sh.
    make-portrait.py VOICE.wav SEED FPS [WIDTH HEIGHT]
The picture lasts as long as the voice. Everything comes from the seed and the voice, so a re-run draws the
same frames. She blinks every few seconds, sways and tilts her head, breathes with her shoulders, and opens
her mouth as far as the voice's loudness in that frame asks.
"""

import math
import random
import sys
import wave

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

SKIN = (241, 199, 165)
SKIN_SHADE = (222, 170, 138)
HAIR = (59, 31, 26)
HAIR_LIGHT = (86, 48, 38)
TOP = (232, 74, 127)
TOP_SHADE = (196, 52, 102)
EYE = (43, 43, 58)
LIP = (176, 58, 72)
MOUTH = (92, 24, 36)
TEETH = (250, 244, 240)
BLUSH = (236, 150, 150)


def envelope(path, fps):
    """The voice's loudness per frame, 0 (silent) to 1 (her loudest syllables)."""
    with wave.open(path, "rb") as w:
        rate = w.getframerate()
        channels = w.getnchannels()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype=np.int16).astype(np.float32)
    if channels > 1:
        data = data.reshape(-1, channels).mean(axis=1)
    step = rate / fps
    count = int(math.ceil(len(data) / step))
    rms = np.zeros(count, dtype=np.float32)
    for i in range(count):
        chunk = data[int(i * step):int((i + 1) * step)]
        if len(chunk):
            rms[i] = math.sqrt(float(np.mean(chunk * chunk)))
    loud = float(np.percentile(rms[rms > 0], 95)) if np.any(rms > 0) else 1.0
    level = np.clip(rms / max(loud, 1.0), 0.0, 1.0)
    # A mouth cannot snap shut between two frames: it opens at once and closes over a frame or two.
    out = np.zeros_like(level)
    prev = 0.0
    for i, v in enumerate(level):
        prev = v if v > prev else prev * 0.45 + v * 0.55
        out[i] = prev if prev > 0.06 else 0.0
    return out


def room(width, height):
    """The wall behind her: a window with evening light, a shelf, a lamp glow. Drawn once per take."""
    img = Image.new("RGB", (width, height), (44, 40, 66))
    d = ImageDraw.Draw(img)
    for i in range(8):
        shade = 44 + i * 4
        d.rectangle([0, i * height // 8, width, (i + 1) * height // 8], fill=(shade, shade - 6, shade + 20))
    wx, wy = int(width * 0.56), int(height * 0.08)
    d.rounded_rectangle([wx, wy, wx + int(width * 0.36), wy + int(height * 0.26)], 10, fill=(246, 170, 120))
    d.rectangle([wx, wy + int(height * 0.17), wx + int(width * 0.36), wy + int(height * 0.26)], fill=(214, 110, 120))
    d.rectangle([wx + int(width * 0.17), wy, wx + int(width * 0.19), wy + int(height * 0.26)], fill=(70, 56, 86))
    d.rectangle([wx, wy + int(height * 0.12), wx + int(width * 0.36), wy + int(height * 0.13)], fill=(70, 56, 86))
    d.rectangle([0, int(height * 0.30), int(width * 0.28), int(height * 0.31)], fill=(92, 70, 80))
    for i, c in enumerate([(120, 170, 140), (210, 180, 90), (150, 120, 190)]):
        x = 18 + i * 50
        d.rectangle([x, int(height * 0.30) - 70 + i * 12, x + 36, int(height * 0.30)], fill=c)
    glow = Image.new("L", (width, height), 0)
    ImageDraw.Draw(glow).ellipse([-width // 3, height // 3, width // 2, height], fill=60)
    glow = glow.filter(ImageFilter.GaussianBlur(80))
    img = Image.composite(Image.new("RGB", (width, height), (255, 200, 140)), img, glow)
    return img


def draw_head(size, blink, mouth, brow, look):
    """Her head as two transparent squares `size` wide: the hair behind her neck, and the face in front.
    Drawn at twice the size for smooth edges."""
    s = size * 2
    u = s / 720.0
    back = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    db = ImageDraw.Draw(back)
    d = ImageDraw.Draw(img)

    def e(cx, cy, rx, ry, fill, draw=d):
        draw.ellipse([(cx - rx) * u, (cy - ry) * u, (cx + rx) * u, (cy + ry) * u], fill=fill)

    cx, cy = 360, 300
    # Hair behind the face, falling to the shoulders.
    e(cx, cy - 10, 205, 225, HAIR, db)
    db.rounded_rectangle([(cx - 205) * u, cy * u, (cx + 205) * u, 640 * u], 110 * u, fill=HAIR)
    # Ears and earrings.
    e(cx - 150, cy + 20, 24, 40, SKIN_SHADE)
    e(cx + 150, cy + 20, 24, 40, SKIN_SHADE)
    e(cx - 152, cy + 72, 9, 9, (250, 210, 90))
    e(cx + 152, cy + 72, 9, 9, (250, 210, 90))
    # Face, with the shade of the jaw.
    e(cx, cy + 20, 150, 180, SKIN)
    # Hair over the forehead, parted to one side.
    d.chord([(cx - 165) * u, (cy - 215) * u, (cx + 165) * u, (cy + 10) * u], 180, 360, fill=HAIR)
    d.pieslice([(cx - 175) * u, (cy - 190) * u, (cx + 60) * u, (cy - 40) * u], 180, 330, fill=HAIR)
    d.pieslice([(cx - 20) * u, (cy - 200) * u, (cx + 175) * u, (cy - 60) * u], 200, 360, fill=HAIR)
    e(cx + 50, cy - 165, 60, 22, HAIR_LIGHT)
    # Cheeks.
    e(cx - 88, cy + 75, 28, 16, BLUSH)
    e(cx + 88, cy + 75, 28, 16, BLUSH)
    # Eyes: white, iris looking a little aside, then the lid closing from above for a blink.
    for side in (-1, 1):
        ex, ey = cx + side * 62, cy + 10
        e(ex, ey, 34, 22, (252, 250, 248))
        e(ex + look * 8, ey + 2, 17, 18, EYE)
        e(ex + look * 8 + 6, ey - 6, 5, 5, (255, 255, 255))
        if blink > 0:
            lid = 22 * 2 * blink
            d.rectangle([(ex - 36) * u, (ey - 24) * u, (ex + 36) * u, (ey - 24 + lid) * u], fill=SKIN)
        d.arc([(ex - 36) * u, (ey - 24 + 44 * blink) * u - 4, (ex + 36) * u, (ey + 22) * u],
              200, 340, fill=EYE, width=int(6 * u))
        by = ey - 48 - brow * 10
        d.line([(ex - 32) * u, (by + 6) * u, (ex) * u, (by - 4) * u, (ex + 32) * u, (by + 4) * u],
               fill=HAIR, width=int(9 * u), joint="curve")
    # Nose.
    d.line([(cx + 4) * u, (cy + 40) * u, (cx - 8) * u, (cy + 84) * u, (cx + 8) * u, (cy + 88) * u],
           fill=SKIN_SHADE, width=int(7 * u), joint="curve")
    # Mouth: closed it is a smile; open, a dark opening with teeth whose height follows the voice.
    my = cy + 128
    if mouth < 0.08:
        d.arc([(cx - 40) * u, (my - 22) * u, (cx + 40) * u, (my + 14) * u], 20, 160, fill=LIP, width=int(9 * u))
    else:
        w = 34 + 10 * mouth
        h = 5 + 26 * mouth
        e(cx, my + h * 0.3, w, h, MOUTH)
        d.chord([(cx - w) * u, (my + h * 0.3 - h) * u, (cx + w) * u, (my + h * 0.3 + h) * u], 200, 340, fill=TEETH)
        e(cx, my + h * 0.9, w * 0.55, h * 0.35, (200, 90, 100))
        d.arc([(cx - w - 4) * u, (my + h * 0.3 - h - 4) * u, (cx + w + 4) * u, (my + h * 0.3 + h + 4) * u],
              0, 360, fill=LIP, width=int(8 * u))
    return back.resize((size, size), Image.LANCZOS), img.resize((size, size), Image.LANCZOS)


def body(width, height, breathe, sway):
    """Neck, shoulders and top, as a layer over the room."""
    layer = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    cx = width / 2 + sway
    top = height * 0.6 - breathe
    d.rectangle([cx - 52, top - 150, cx + 52, top + 40], fill=SKIN_SHADE)
    d.rounded_rectangle([cx - 330, top, cx + 330, height + 200], 170, fill=TOP)
    d.polygon([(cx - 90, top - 4), (cx + 90, top - 4), (cx, top + 110)], fill=SKIN)
    d.line([(cx - 90, top), (cx, top + 110), (cx + 90, top)], fill=TOP_SHADE, width=10, joint="curve")
    d.rounded_rectangle([cx - 330, top + 190, cx - 250, height + 200], 40, fill=TOP_SHADE)
    d.rounded_rectangle([cx + 250, top + 190, cx + 330, height + 200], 40, fill=TOP_SHADE)
    return layer


def blink_schedule(frames, fps, rng):
    """Blink openness per frame: 0 open, 1 shut; a blink every 2 to 5 s, now and then a double one."""
    lid = np.zeros(frames, dtype=np.float32)
    t = rng.uniform(0.8, 2.0)
    shape = [0.5, 1.0, 1.0, 0.5] if fps >= 12 else [1.0, 0.5]
    while True:
        start = int(t * fps)
        if start >= frames:
            break
        for k, v in enumerate(shape):
            if start + k < frames:
                lid[start + k] = v
        if rng.random() < 0.2:
            t += 0.45
        else:
            t += rng.uniform(2.0, 5.0)
    return lid


def main():
    voice, seed, fps = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    width = int(sys.argv[4]) if len(sys.argv) > 4 else 720
    height = int(sys.argv[5]) if len(sys.argv) > 5 else 1280
    rng = random.Random(seed)
    mouth = envelope(voice, fps)
    frames = len(mouth)
    lids = blink_schedule(frames, fps, rng)
    backdrop = room(width, height)
    head_size = int(width * 0.86)
    phase = [rng.uniform(0, 6.3) for _ in range(6)]
    out = sys.stdout.buffer
    for i in range(frames):
        t = i / fps
        speaking = float(mouth[max(0, i - 3):i + 1].max())
        sway = 16 * math.sin(t * 0.7 + phase[0]) + 6 * math.sin(t * 1.9 + phase[1])
        nod = 8 * math.sin(t * 1.1 + phase[2]) + 4 * speaking * math.sin(t * 7.0)
        tilt = 4.0 * math.sin(t * 0.5 + phase[3]) + 1.5 * math.sin(t * 1.7 + phase[4])
        breathe = 6 * math.sin(t * 1.5 + phase[5])
        look = math.sin(t * 0.35 + phase[1])
        brow = max(0.0, speaking - 0.5) * 1.5
        frame = backdrop.copy()
        hair, face = draw_head(head_size, float(lids[i]), float(mouth[i]), brow, look)
        hx = int(width / 2 - head_size / 2 + sway)
        hy = int(height * 0.6 - head_size * 0.78 - breathe * 0.6 + nod)
        for part in (hair, None, face):
            if part is None:
                layer = body(width, height, breathe, sway * 0.4)
                frame.paste(layer, (0, 0), layer)
                continue
            part = part.rotate(tilt, resample=Image.BICUBIC)
            frame.paste(part, (hx, hy), part)
        out.write(frame.tobytes())
    out.flush()


if __name__ == "__main__":
    main()
