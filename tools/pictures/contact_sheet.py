#!/usr/bin/python3
"""Lays the 24 full pictures and the 24 thumbnails of a picture folder on one PNG, for a look by eye.

Usage: contact_sheet.py [--2x] [DATAS] [OUT.png]   (defaults: assets/datas of this repository, /tmp/contact.png)
Each category is one row: its six full pictures at 281 x 229, then its six thumbnails at their own size,
easiest level on the left. With --2x the sheet shows the double-size files (<name>@2x.jpg) instead.
"""

import os
import sys

from PIL import Image, ImageDraw

FOLDERS = [("cars", "car"), ("bulding", "bulding"), ("nature", "nature"), ("girls", "girls")]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    args = sys.argv[1:]
    scale = 2 if "--2x" in args else 1
    args = [a for a in args if a != "--2x"]
    datas = args[0] if len(args) > 0 else os.path.join(here, "..", "..", "assets", "datas")
    out = args[1] if len(args) > 1 else "/tmp/contact.png"
    suffix = "@2x" if scale == 2 else ""
    pw, ph, gap = 281, 229, 8
    tw, th = 97 * scale, 57 * scale
    cell = max(pw, tw + 110)  # room for the label beside the thumbnail
    row = ph + th + 3 * gap + 12
    sheet = Image.new("RGB", (6 * (cell + gap) + gap, 4 * row + gap), (40, 40, 46))
    draw = ImageDraw.Draw(sheet)
    y = gap
    for folder, prefix in FOLDERS:
        for j in range(1, 7):
            x = gap + (j - 1) * (cell + gap)
            full = Image.open(os.path.join(datas, folder, "%d%s.jpg" % (j, suffix)))
            thumb = Image.open(os.path.join(datas, folder, "%s%d%s.jpg" % (prefix, j, suffix)))
            sheet.paste(full.convert("RGB").resize((pw, ph), Image.LANCZOS), (x, y))
            sheet.paste(thumb.convert("RGB"), (x, y + ph + gap))
            label = "%s/%d %dx%d\n%s%d %dx%d" % (folder, j, *full.size, prefix, j, *thumb.size)
            draw.text((x + tw + 7, y + ph + gap + 2), label, fill=(230, 230, 230))
        y += row
    sheet.save(out)
    print(out)


if __name__ == "__main__":
    main()
