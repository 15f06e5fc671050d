#!/usr/bin/python3
"""Lays the 24 full pictures and the 24 thumbnails of a picture folder on one PNG, for a look by eye.

Usage: contact_sheet.py [DATAS] [OUT.png]   (defaults: assets/datas of this repository, /tmp/contact.png)
Each category is one row: its six full pictures at half size, then its six thumbnails at full size,
easiest level on the left.
"""

import os
import sys

from PIL import Image, ImageDraw

FOLDERS = [("cars", "car"), ("bulding", "bulding"), ("nature", "nature"), ("girls", "girls")]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    datas = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets", "datas")
    out = sys.argv[2] if len(sys.argv) > 2 else "/tmp/contact.png"
    pw, ph, gap = 281, 229, 8
    sheet = Image.new("RGB", (6 * (pw + gap) + gap, 4 * (ph + 57 + 3 * gap + 12) + gap), (40, 40, 46))
    draw = ImageDraw.Draw(sheet)
    y = gap
    for folder, prefix in FOLDERS:
        for j in range(1, 7):
            x = gap + (j - 1) * (pw + gap)
            full = Image.open(os.path.join(datas, folder, "%d.jpg" % j))
            thumb = Image.open(os.path.join(datas, folder, "%s%d.jpg" % (prefix, j)))
            sheet.paste(full.convert("RGB").resize((pw, ph), Image.LANCZOS), (x, y))
            sheet.paste(thumb.convert("RGB"), (x, y + ph + gap))
            label = "%s/%d %dx%d\n%s%d %dx%d" % (folder, j, *full.size, prefix, j, *thumb.size)
            draw.text((x + 104, y + ph + gap + 2), label, fill=(230, 230, 230))
        y += ph + 57 + 3 * gap + 12
    sheet.save(out)
    print(out)


if __name__ == "__main__":
    main()
