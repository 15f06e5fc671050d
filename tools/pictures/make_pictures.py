#!/usr/bin/python3
"""Makes Tarvelo's 24 gallery pictures and their 24 thumbnails from Debian packages.

Cars are vector drawings rendered on a studio backdrop, Buildings and Nature are photographs cropped to the
board area, Girls are painted portraits over a softly blurred painted landscape. Every full picture is exactly
562 x 458 (the board area, so the game never shows bands around it) and every thumbnail exactly 97 x 57, both
saved as baseline JPEG. Each also comes at twice the size (1124 x 916, 194 x 114) as <name>@2x.jpg beside it,
made again from the source with the same crops, for a board drawn at more than 1x.

Usage: make_pictures.py [--work DIR] [--out DIR] [--only cars,bulding,nature,girls] [--scales 1,2]
  --work    scratch folder for the downloaded .deb files and their unpacked trees (default /tmp/pictures-work)
  --out     the runtime picture folder to write (default: assets/datas of this repository)
  --scales  which sizes to write: 1 (the pictures themselves), 2 (their double-size files), or both

Needs python3-pil and librsvg2-bin (rsvg-convert); the data packages are fetched with `apt-get download` and
unpacked with `dpkg -x` into the work folder, never installed. See README.md beside this file.
"""

import argparse
import functools
import io
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
import xml.etree.ElementTree as ET

from PIL import Image, ImageChops, ImageDraw, ImageEnhance, ImageFilter, ImageOps

W, H = 562, 458  # the board area a full picture covers exactly
TW, TH = 97, 57  # a gallery thumbnail control
JPEG_QUALITY = 90
JPEG_MIN_QUALITY = 85
JPEG_MAX_BYTES = 100 * 1024  # per 562 x 458 pixels: four times this for a 2x picture

PACKAGES = [
    "tuxpaint-stamps-default",
    "openclipart-svg",
    "gcompris-qt-data",
    "lomiri-wallpapers-16.04",
    "plasma-workspace-wallpapers",
    "wesnoth-1.16-data",
]

TUX_AUTO = ("tuxpaint-stamps-default", "usr/share/tuxpaint/stamps/vehicles/auto/")
OCAL = ("openclipart-svg", "usr/share/openclipart/svg/transportation/")
MONUMENTS_RCC = ("gcompris-qt-data", "usr/share/gcompris-qt/rcc/explore_monuments.rcc")
MONUMENTS_DIR = "gcompris/src/activities/explore_monuments/resource/"
LOMIRI = ("lomiri-wallpapers-16.04", "usr/share/backgrounds/")
PLASMA = ("plasma-workspace-wallpapers", "usr/share/wallpapers/")
WESNOTH = ("wesnoth-1.16-data", "usr/share/games/wesnoth/1.16/data/")

# Each thumbnail is a crop of its full picture: `thumb` = (centre x, centre y, width), as fractions of the
# full picture; the height follows from the 97:57 shape.

# Cars, easiest level first. `hide` names SVG elements left out of the render (makers' badges);
# `floor` says how the car meets the floor: "mirror" (side views: a contact shadow and a fading reflection),
# "drop" (three-quarter views, whose tyres stand at different heights: a soft shadow of the whole outline),
# "own" (the drawing's own shadow is kept, nothing is added).
# A backdrop is (wall top, wall at the horizon, floor near the horizon, floor at the bottom, spotlight).
CARS = [
    dict(svg=(OCAL[0], OCAL[1] + "car_jamin_ellis_.svg"), hide=["path3996"], floor="drop",
         backdrop=((236, 196, 140), (255, 243, 222), (236, 214, 182), (170, 128, 86), (255, 250, 236)),
         fit=(0.84, 0.64), ground=0.84, thumb=(0.5, 0.55, 0.90)),
    dict(svg=(OCAL[0], OCAL[1] + "road_runner_ganson.svg"), hide=[], floor="mirror",
         backdrop=((112, 150, 186), (214, 230, 242), (178, 192, 204), (84, 98, 114), (245, 250, 255)),
         fit=(0.90, 0.54), ground=0.74, thumb=(0.5, 0.52, 0.96)),
    dict(svg=(OCAL[0], OCAL[1] + "sportcar_sergio_luiz_ara_01.svg"), hide=[], floor="mirror",
         backdrop=((28, 84, 96), (126, 190, 196), (92, 142, 150), (18, 44, 52), (220, 255, 250)),
         fit=(0.90, 0.56), ground=0.74, thumb=(0.5, 0.52, 0.96)),
    dict(svg=(OCAL[0], OCAL[1] + "formula_one_car_gerald_g_01.svg"), hide=[], floor="mirror",
         backdrop=((18, 22, 40), (70, 92, 140), (58, 64, 82), (14, 16, 24), (150, 190, 255)),
         fit=(0.90, 0.50), ground=0.74, thumb=(0.5, 0.56, 0.96)),
    dict(svg=(TUX_AUTO[0], TUX_AUTO[1] + "sportscar.svg"), hide=["g4280"], floor="own",
         backdrop=((120, 40, 60), (250, 168, 96), (196, 120, 84), (70, 30, 40), (255, 224, 170)),
         fit=(0.92, 0.58), ground=0.80, thumb=(0.5, 0.56, 0.94)),
    dict(svg=(TUX_AUTO[0], TUX_AUTO[1] + "sportscar3.svg"), hide=["rect4924"], floor="mirror",
         backdrop=((16, 20, 60), (70, 84, 170), (56, 60, 110), (10, 12, 30), (190, 200, 255)),
         fit=(0.92, 0.56), ground=0.76, thumb=(0.5, 0.52, 0.96)),
]

# Buildings: (file in the monuments resource, crop centring x, y, zoom >= 1, thumbnail crop).
BUILDINGS = [
    ("france/chateaudeChenonceau.webp", 0.5, 0.5, 1.0, (0.56, 0.42, 0.80)),
    ("germany/schwerinPalace.webp", 0.55, 0.5, 1.0, (0.55, 0.48, 0.80)),
    ("wonders/colosseum.webp", 0.5, 0.4, 1.0, (0.5, 0.45, 0.90)),
    ("germany/berlinCathedral.webp", 0.55, 0.4, 1.0, (0.55, 0.40, 0.86)),
    ("wonders/petra.webp", 0.5, 0.5, 1.0, (0.5, 0.40, 0.78)),
    ("germany/neuschwansteinCastle.webp", 0.45, 0.4, 1.0, (0.45, 0.36, 0.70)),
]

# Nature: ((package, path), crop centring x, y, zoom >= 1, thumbnail crop).
NATURE = [
    ((LOMIRI[0], LOMIRI[1] + "seeding_by_Clements_Engelhardt.jpg"), 0.30, 0.5, 1.0, (0.40, 0.45, 0.80)),
    ((LOMIRI[0], LOMIRI[1] + "aitzgorri_by_Aitzol_Berasategi.jpg"), 0.5, 0.5, 1.0, (0.5, 0.40, 0.90)),
    ((PLASMA[0], PLASMA[1] + "Path/contents/images/2560x1600.jpg"), 0.5, 0.5, 1.0, (0.5, 0.55, 0.80)),
    ((LOMIRI[0], LOMIRI[1] + "life_by_Aitzol_Berasategi.jpg"), 0.5, 0.5, 1.0, (0.5, 0.5, 0.80)),
    ((PLASMA[0], PLASMA[1] + "EveningGlow/contents/images/2560x1600.jpg"), 0.5, 0.5, 1.0, (0.5, 0.5, 0.90)),
    ((LOMIRI[0], LOMIRI[1] + "picosdeeuropa_by_Aitzol_Berasategi.jpg"), 0.5, 0.5, 1.0, (0.5, 0.40, 0.90)),
]

# Girls: portrait, landscape, portrait centre x (fraction of the width), height of the portrait
# (fraction of the picture height), landscape crop centring, mirror the portrait, thumbnail crop (face).
GIRLS = [
    dict(portrait=(WESNOTH[0], WESNOTH[1] + "core/images/portraits/humans/mage-white+female.png"),
         land=(WESNOTH[0], WESNOTH[1] + "core/images/story/landscape-hills-01.jpg"),
         x=0.5, h=0.98, land_c=(0.5, 0.5), mirror=False, thumb=(0.56, 0.24, 0.52)),
    dict(portrait=(WESNOTH[0], WESNOTH[1] + "core/images/portraits/humans/mage-silver+female.png"),
         land=(WESNOTH[0], WESNOTH[1] + "core/images/story/landscape-castle.jpg"),
         x=0.45, h=0.98, land_c=(0.5, 0.5), mirror=False, thumb=(0.46, 0.25, 0.52)),
    dict(portrait=(WESNOTH[0], WESNOTH[1] + "core/images/portraits/elves/lady.png"),
         land=(WESNOTH[0], WESNOTH[1] + "core/images/story/landscape-bridge_sun.jpg"),
         x=0.5, h=0.98, land_c=(0.5, 0.5), mirror=False, thumb=(0.48, 0.24, 0.52)),
    dict(portrait=(WESNOTH[0], WESNOTH[1] + "campaigns/tutorial/images/portraits/lisar.png"),
         land=(WESNOTH[0], WESNOTH[1] + "core/images/story/landscape-mountains-04.jpg"),
         x=0.5, h=0.98, land_c=(0.5, 0.5), mirror=False, thumb=(0.43, 0.23, 0.52)),
    dict(portrait=(WESNOTH[0], WESNOTH[1] + "core/images/portraits/elves/sorceress.png"),
         land=(WESNOTH[0], WESNOTH[1] + "core/images/story/landscape-mountains-03.jpg"),
         x=0.5, h=0.98, land_c=(0.5, 0.5), mirror=False, thumb=(0.60, 0.24, 0.52)),
    dict(portrait=(WESNOTH[0], WESNOTH[1] + "core/images/portraits/elves/shyde.png"),
         land=(WESNOTH[0], WESNOTH[1] + "core/images/story/landscape-mountains-01.jpg"),
         x=0.5, h=0.98, land_c=(0.5, 0.5), mirror=False, thumb=(0.45, 0.48, 0.52)),
]


# ----------------------------------------------------------------------------------------------------------
# Sources


def fetch_packages(work):
    """Downloads and unpacks every data package that is not unpacked in WORK/x yet."""
    debs = os.path.join(work, "debs")
    os.makedirs(debs, exist_ok=True)
    os.makedirs(os.path.join(work, "x"), exist_ok=True)
    for name in PACKAGES:
        tree = os.path.join(work, "x", name)
        if os.path.isdir(tree):
            continue
        have = [f for f in os.listdir(debs) if f.startswith(name + "_") and f.endswith(".deb")]
        if not have:
            subprocess.run(["apt-get", "download", name], cwd=debs, check=True)
            have = [f for f in os.listdir(debs) if f.startswith(name + "_") and f.endswith(".deb")]
        if len(have) != 1:
            sys.exit("expected one %s .deb in %s, found %r" % (name, debs, have))
        shutil.rmtree(tree + ".part", ignore_errors=True)  # left by an interrupted run
        subprocess.run(["dpkg", "-x", os.path.join(debs, have[0]), tree + ".part"], check=True)
        os.rename(tree + ".part", tree)


def source_path(work, src):
    path = os.path.join(work, "x", src[0], src[1])
    if not os.path.exists(path):
        sys.exit("missing source file: " + path)
    return path


def rcc_read(path, wanted):
    """Returns the bytes of the file WANTED (a path inside the resource) from a Qt binary resource file."""
    blob = open(path, "rb").read()
    if blob[:4] != b"qres":
        raise ValueError(path + ": not a Qt resource file")
    version, tree, data, names = struct.unpack(">IIII", blob[4:20])
    entry_size = 14 if version == 1 else 22

    def name_at(offset):
        (length,) = struct.unpack(">H", blob[names + offset:names + offset + 2])
        start = names + offset + 6  # after the length and the name's hash
        return blob[start:start + 2 * length].decode("utf-16-be")

    node = 0  # the root directory
    for part in wanted.strip("/").split("/"):
        at = tree + node * entry_size
        flags, count, first = struct.unpack(">HII", blob[at + 4:at + 14])
        if not flags & 2:
            raise KeyError(wanted)
        for child in range(first, first + count):
            (name_offset,) = struct.unpack(">I", blob[tree + child * entry_size:tree + child * entry_size + 4])
            if name_at(name_offset) == part:
                node = child
                break
        else:
            raise KeyError(wanted)
    at = tree + node * entry_size
    (flags,) = struct.unpack(">H", blob[at + 4:at + 6])
    if flags & 2:
        raise KeyError(wanted + " is a directory")
    (offset,) = struct.unpack(">I", blob[at + 10:at + 14])
    (length,) = struct.unpack(">I", blob[data + offset:data + offset + 4])
    payload = blob[data + offset + 4:data + offset + 4 + length]
    if flags & 1:  # zlib, after a 4-byte uncompressed length
        return zlib.decompress(payload[4:])
    if flags & 4:
        raise ValueError(wanted + ": zstd-compressed resources are not supported")
    return payload


# ----------------------------------------------------------------------------------------------------------
# Image helpers


def resize_rgba(img, size):
    """Resizes with premultiplied alpha, so that transparent pixels do not bleed dark fringes."""
    return img.convert("RGBa").resize(size, Image.LANCZOS).convert("RGBA")


def grain(img, sigma, seed):
    """Adds a faint, fixed film grain that hides the steps of smooth gradients after JPEG coding."""
    rnd = random.Random(seed)
    noise = Image.frombytes(
        "L", img.size, bytes(max(0, min(255, int(round(128 + rnd.gauss(0, sigma))))) for _ in range(img.size[0] * img.size[1]))
    )
    return ImageChops.add(img, Image.merge("RGB", (noise,) * 3), 1.0, -128)


def gradient(size, stops):
    """A vertical gradient through STOPS = [(position 0..1, (r, g, b)), ...], one colour per row."""
    w, h = size
    img = Image.new("RGB", size)
    draw = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t0 <= t <= t1:
                u = (t - t0) / max(1e-9, t1 - t0)
                u = u * u * (3 - 2 * u)  # smoothstep: no visible kink where two stops meet
                draw.line([(0, y), (w, y)], fill=tuple(int(round(a + (b - a) * u)) for a, b in zip(c0, c1)))
                break
    return img


def soft_ellipse(size, box, value, blur):
    mask = Image.new("L", size, 0)
    ImageDraw.Draw(mask).ellipse(box, fill=value)
    return mask.filter(ImageFilter.GaussianBlur(blur))


def vignette(img, strength):
    """Darkens the corners: a blurred ellipse keeps the centre at full brightness."""
    w, h = img.size
    keep = soft_ellipse(img.size, [-0.15 * w, -0.2 * h, 1.15 * w, 1.2 * h], 255, 0.18 * w)
    dark = ImageEnhance.Brightness(img).enhance(1 - strength)
    return Image.composite(img, dark, keep)


def crop_box(size, centre_x, centre_y, width, aspect):
    """A box of WIDTH (fraction of the image width) and the given aspect, centred as asked, kept inside."""
    w, h = size
    bw = min(w, width * w)
    bh = bw / aspect
    if bh > h:
        bh = h
        bw = bh * aspect
    left = min(max(0.0, centre_x * w - bw / 2), w - bw)
    top = min(max(0.0, centre_y * h - bh / 2), h - bh)
    return (left, top, left + bw, top + bh)


# Where a 2x picture needs more pixels than its source has: (what, source pixels, pixels drawn), filled
# while the pictures are made and printed at the end, so the README's list can be checked against a run.
LIMITED = []


def note_if_enlarged(what, source_size, drawn_size):
    if source_size[0] < drawn_size[0] - 0.5 or source_size[1] < drawn_size[1] - 0.5:
        LIMITED.append((what, tuple(round(v) for v in source_size), tuple(round(v) for v in drawn_size)))


def fit_photo(img, cx, cy, zoom, scale, what):
    """Crops a photograph to the board's shape around (CX, CY) and scales it to 562 x 458 times SCALE, in one
    Lanczos resampling from the source (up, where the source has fewer pixels than the picture)."""
    img = img.convert("RGB")
    box = crop_box(img.size, cx, cy, 1.0 / zoom, W / H)
    if scale > 1:
        note_if_enlarged(what, (box[2] - box[0], box[3] - box[1]), (W * scale, H * scale))
    return img.resize((W * scale, H * scale), Image.LANCZOS, box=box)


def thumbnail(picture, item, scale):
    """The thumbnail of a full picture made at the same SCALE: the same crop, 97 x 57 times SCALE."""
    box = crop_box(picture.size, item[0], item[1], item[2], TW / TH)
    thumb = picture.resize((TW * scale, TH * scale), Image.LANCZOS, box=box, reducing_gap=3.0)
    return thumb.filter(ImageFilter.UnsharpMask(radius=0.6 * scale, percent=40, threshold=1))


def encode_jpeg(img, full_chroma, scale):
    """Baseline JPEG at quality 90, stepping down to 85 at most while a full picture would pass 100 KB
    (400 KB at 2x: the same bytes per pixel; only the busiest photographs need it). Drawings keep full colour
    resolution (4:4:4) so their coloured outlines stay clean; photographs use the usual 4:2:0."""
    for quality in range(JPEG_QUALITY, JPEG_MIN_QUALITY - 1, -1):
        buf = io.BytesIO()
        img.convert("RGB").save(buf, "JPEG", quality=quality, optimize=True, progressive=False,
                                subsampling=0 if full_chroma else 2)
        if len(buf.getvalue()) <= JPEG_MAX_BYTES * scale * scale:
            break
    return buf.getvalue()


def save_jpeg(img, path, full_chroma, scale):
    """Writes a baseline JPEG atomically (temporary file beside the target, flushed, renamed) and checks it."""
    data = encode_jpeg(img, full_chroma, scale)
    folder = os.path.dirname(path)
    fd, tmp = tempfile.mkstemp(prefix=".tmp-", suffix=".jpg", dir=folder)
    try:
        with os.fdopen(fd, "wb") as out:
            out.write(data)
            out.flush()
            os.fsync(out.fileno())
        check = Image.open(tmp)
        if check.format != "JPEG" or check.size != img.size or check.info.get("progressive"):
            raise RuntimeError("%s: wrote an unexpected file" % path)
        os.replace(tmp, path)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise


# ----------------------------------------------------------------------------------------------------------
# Categories


@functools.lru_cache(maxsize=1)
def render_svg(path, hide):
    """Renders an SVG large with the elements named in HIDE (a tuple) left out; returns the drawing cropped to
    its ink. At 2400 pixels wide it has more than enough pixels for a car in a 2x picture; the last render is
    kept for the 2x picture made right after the 1x one."""
    ET.register_namespace("", "http://www.w3.org/2000/svg")
    for prefix, uri in [("xlink", "http://www.w3.org/1999/xlink"),
                        ("inkscape", "http://www.inkscape.org/namespaces/inkscape"),
                        ("sodipodi", "http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd"),
                        ("rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#"),
                        ("cc", "http://creativecommons.org/ns#"), ("dc", "http://purl.org/dc/elements/1.1/")]:
        ET.register_namespace(prefix, uri)
    root = ET.parse(path).getroot()
    found = set()
    for el in root.iter():
        if el.get("id") in hide:
            el.set("style", (el.get("style") or "") + ";display:none")
            found.add(el.get("id"))
    if found != set(hide):
        sys.exit("%s: no element %s" % (path, ", ".join(sorted(set(hide) - found))))
    png = subprocess.run(["rsvg-convert", "-w", "2400"], input=ET.tostring(root), capture_output=True,
                         check=True).stdout
    img = Image.open(io.BytesIO(png)).convert("RGBA")
    return img.crop(img.getchannel("A").getbbox())


# The makers below draw a full picture at SCALE times 562 x 458: every length in pixels (offsets, blur radii,
# sharpening radii) is multiplied by SCALE, so the 2x picture is the 1x one at twice the resolution. The grain's
# strength is per pixel and stays as it is.


def make_car(work, item, seed, scale):
    w, h = W * scale, H * scale
    car = render_svg(source_path(work, item["svg"]), tuple(item["hide"]))
    top, horizon, floor_near, floor_far, light = item["backdrop"]
    fit = min(item["fit"][0] * w / car.size[0], item["fit"][1] * h / car.size[1])
    car = resize_rgba(car, (round(car.size[0] * fit), round(car.size[1] * fit)))
    cw, ch = car.size
    ground = round(item["ground"] * h)  # where the tyres touch the floor
    horizon_y = 0.58
    # wall and floor meet in a rounded cove (a smooth bend over a band of rows, no seam line); a spotlight
    # falls on the wall behind the car
    bg = gradient((w, h), [(0.0, top), (horizon_y - 0.03, horizon), (horizon_y + 0.05, floor_near),
                           (1.0, floor_far)])
    bg = Image.composite(Image.new("RGB", (w, h), light), bg,
                         soft_ellipse((w, h), [0.12 * w, 0.05 * h, 0.88 * w, 0.85 * h], 110, 70 * scale))
    bg = vignette(bg, 0.30)
    out = bg.convert("RGBA")
    x = (w - cw) // 2
    y = ground - ch
    if item["floor"] == "drop":
        shadow = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        shadow.paste((0, 0, 0, 255), (x + 4 * scale, y + 12 * scale),
                     car.getchannel("A").point(lambda v: int(v * 0.75)))
        out.alpha_composite(shadow.filter(ImageFilter.GaussianBlur(8 * scale)))
    if item["floor"] == "mirror":
        reflection = ImageOps.flip(car)
        # the reflection fades out within the upper half of the mirrored car
        fade = Image.linear_gradient("L").resize((cw, ch)).point(lambda v: int(max(0, 255 - 2 * v) * 0.26))
        reflection.putalpha(ImageChops.multiply(reflection.getchannel("A"), fade))
        out.alpha_composite(reflection.filter(ImageFilter.GaussianBlur(1.2 * scale)), (x, ground - 2 * scale))
        shadow = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        ImageDraw.Draw(shadow).ellipse([x + 0.04 * cw, ground - 8 * scale, x + 0.96 * cw, ground + 8 * scale],
                                       fill=(0, 0, 0, 170))
        out.alpha_composite(shadow.filter(ImageFilter.GaussianBlur(6 * scale)))
    out.alpha_composite(car, (x, y))
    return grain(out.convert("RGB"), 1.6, seed)


def make_building(work, item, scale):
    name, cx, cy, zoom, _ = item
    data = rcc_read(source_path(work, MONUMENTS_RCC), MONUMENTS_DIR + name)
    pic = fit_photo(Image.open(io.BytesIO(data)), cx, cy, zoom, scale, name)
    return pic.filter(ImageFilter.UnsharpMask(radius=0.8 * scale, percent=25, threshold=3))


def make_nature(work, item, scale):
    src, cx, cy, zoom, _ = item
    pic = fit_photo(Image.open(source_path(work, src)), cx, cy, zoom, scale, src[1])
    return pic.filter(ImageFilter.UnsharpMask(radius=0.8 * scale, percent=20, threshold=3))


def feather_cut_edges(img, width):
    """Fades the portrait out towards the left, right and top edges where its drawing was cut by the frame,
    so no straight cut shows in the middle of the picture. The bottom edge stays: it sits on the picture's."""
    alpha = img.getchannel("A")
    w, h = img.size
    ramp = Image.new("L", img.size, 255)
    draw = ImageDraw.Draw(ramp)

    def touches(box):
        return alpha.crop(box).getextrema()[1] > 16

    for i in range(width):
        v = int(255 * (i / width) ** 1.5)
        if touches((0, 0, 1, h)):
            draw.line([(i, 0), (i, h)], fill=v)
        if touches((w - 1, 0, w, h)):
            draw.line([(w - 1 - i, 0), (w - 1 - i, h)], fill=v)
        if touches((0, 0, w, 1)):
            draw.line([(0, i), (w, i)], fill=v)
    img = img.copy()
    img.putalpha(ImageChops.multiply(alpha, ramp))
    return img


def make_girl(work, item, seed, scale):
    w, h = W * scale, H * scale
    land = Image.open(source_path(work, item["land"])).convert("RGB")
    box = crop_box(land.size, item["land_c"][0], item["land_c"][1], 1.0, W / H)
    if scale > 1:
        note_if_enlarged(item["land"][1], (box[2] - box[0], box[3] - box[1]), (w, h))
    bg = land.resize((w, h), Image.LANCZOS, box=box).filter(ImageFilter.GaussianBlur(3.2 * scale))
    bg = ImageEnhance.Color(bg).enhance(0.9)
    bg = ImageEnhance.Brightness(bg).enhance(0.94)
    bg = vignette(bg, 0.22)

    por = Image.open(source_path(work, item["portrait"])).convert("RGBA")
    por = feather_cut_edges(por, 28)
    por = por.crop(por.getchannel("A").getbbox())
    if item["mirror"]:
        por = ImageOps.mirror(por)
    fit = min(item["h"] * h / por.size[1], 0.98 * w / por.size[0])
    if scale > 1:
        note_if_enlarged(item["portrait"][1], por.size, (por.size[0] * fit, por.size[1] * fit))
    por = resize_rgba(por, (round(por.size[0] * fit), round(por.size[1] * fit)))
    x = round(item["x"] * w - por.size[0] / 2)
    y = h - por.size[1]
    out = bg.convert("RGBA")
    # a faint dark halo lifts the figure off the blurred landscape
    halo = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    halo.paste((10, 10, 20, 255), (x, y), por.getchannel("A").point(lambda v: int(v * 0.45)))
    out.alpha_composite(halo.filter(ImageFilter.GaussianBlur(10 * scale)))
    out.alpha_composite(por, (x, y))
    return grain(out.convert("RGB"), 0.8, seed)


def double_size_name(name):
    """The name of a picture's double-size file, as the game forms it: "1.jpg" -> "1@2x.jpg"."""
    stem, ext = os.path.splitext(name)
    return stem + "@2x" + ext


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--work", default="/tmp/pictures-work")
    ap.add_argument("--out", default=os.path.normpath(os.path.join(here, "..", "..", "assets", "datas")))
    ap.add_argument("--only", default="cars,bulding,nature,girls")
    ap.add_argument("--scales", default="1,2")
    args = ap.parse_args()
    scales = [int(v) for v in args.scales.split(",")]
    if not scales or any(v not in (1, 2) for v in scales):
        sys.exit("--scales takes 1, 2 or 1,2")
    fetch_packages(args.work)

    makers = {
        "cars": ("car", [lambda k, s=s, i=i: make_car(args.work, s, 100 + i, k) for i, s in enumerate(CARS)],
                 [s["thumb"] for s in CARS]),
        "bulding": ("bulding", [lambda k, s=s: make_building(args.work, s, k) for s in BUILDINGS],
                    [s[4] for s in BUILDINGS]),
        "nature": ("nature", [lambda k, s=s: make_nature(args.work, s, k) for s in NATURE],
                   [s[4] for s in NATURE]),
        "girls": ("girls", [lambda k, s=s, i=i: make_girl(args.work, s, 300 + i, k) for i, s in enumerate(GIRLS)],
                  [s["thumb"] for s in GIRLS]),
    }
    for folder in args.only.split(","):
        prefix, builders, thumbs = makers[folder]
        drawn = folder in ("cars", "girls")
        os.makedirs(os.path.join(args.out, folder), exist_ok=True)
        for j, (build, thumb_crop) in enumerate(zip(builders, thumbs), start=1):
            for scale in scales:
                picture = build(scale)
                assert picture.size == (W * scale, H * scale), picture.size
                full, thumb = "%d.jpg" % j, "%s%d.jpg" % (prefix, j)
                if scale == 2:
                    full, thumb = double_size_name(full), double_size_name(thumb)
                save_jpeg(picture, os.path.join(args.out, folder, full), drawn, scale)
                save_jpeg(thumbnail(picture, thumb_crop, scale), os.path.join(args.out, folder, thumb), drawn, scale)
                print("%s/%s and %s" % (folder, full, thumb))
    for what, source, drawn_size in LIMITED:
        print("2x limited by its source: %s has %dx%d pixels for %dx%d" % (what, *source, *drawn_size))


if __name__ == "__main__":
    main()
