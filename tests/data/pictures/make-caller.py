#!/usr/bin/python3
"""Draws caller.jpg, the sample photo of a custom caller (a man with a beard, in landscape, so the round crop
shows), for the screenshot walk and the scheduled call's tests. Needs PIL; the output is kept in the repo.
    make-caller.py OUT.jpg
"""

import sys

from PIL import Image, ImageDraw, ImageFilter

W, H = 640, 480
img = Image.new("RGB", (W, H))
draw = ImageDraw.Draw(img)
for y in range(H):
    t = y / H
    draw.line([(0, y), (W, y)], fill=(int(40 + 60 * t), int(110 + 50 * t), int(170 + 40 * t)))
cx, cy = W // 2, 250
# Shoulders and shirt.
draw.ellipse([cx - 230, 380, cx + 230, 700], fill=(46, 125, 90))
draw.rectangle([cx - 45, 330, cx + 45, 400], fill=(200, 150, 110))
# Head, beard, hair.
draw.ellipse([cx - 110, cy - 140, cx + 110, cy + 120], fill=(214, 163, 122))
draw.chord([cx - 112, cy - 40, cx + 112, cy + 150], 0, 180, fill=(70, 48, 35))
draw.ellipse([cx - 50, cy + 40, cx + 50, cy + 80], fill=(214, 163, 122))
draw.chord([cx - 115, cy - 160, cx + 115, cy + 10], 180, 360, fill=(60, 40, 30))
# Eyes, brows, mouth.
for side in (-1, 1):
    ex = cx + side * 42
    draw.ellipse([ex - 11, cy - 30, ex + 11, cy - 10], fill=(255, 255, 255))
    draw.ellipse([ex - 6, cy - 26, ex + 6, cy - 14], fill=(40, 40, 50))
    draw.line([(ex - 20, cy - 45), (ex + 20, cy - 48)], fill=(60, 40, 30), width=7)
draw.arc([cx - 28, cy + 38, cx + 28, cy + 70], 20, 160, fill=(120, 40, 40), width=6)
img = img.filter(ImageFilter.SMOOTH)
img.save(sys.argv[1], quality=88)
