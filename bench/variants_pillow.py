#!/usr/bin/env python3
"""The batch job with Pillow and numpy, for bench/batch_throughput.sh.

Run in a folder: for every name of back.lst, the picture at the top-left of a
black 640 x 480 canvas, turned to gray g = (R + G + B) // 3 and tinted
(channel = tint * g >> 8) three times, each written as a 24-bit bottom-up
bitmap named stem + suffix, the bytes the batch tool writes. A picture that
does not load gives black files. One process per processor the process may
use (multiprocessing). Needs Debian's python3-pil and python3-numpy.
"""
import os
import struct
import sys
from multiprocessing import Pool

import numpy as np
from PIL import Image

WIDTH, HEIGHT = 640, 480
# (suffix, (red, green, blue) multipliers out of 256)
VARIANTS = (("_昼.bmp", (221, 255, 204)),
            ("_夕.bmp", (255, 204, 85)),
            ("_夜.bmp", (102, 102, 204)))
PIXEL_BYTES = WIDTH * HEIGHT * 3
HEADER = struct.pack("<2sIHHIIiiHHIIiiII", b"BM", 54 + PIXEL_BYTES, 0, 0, 54, 40,
                     WIDTH, HEIGHT, 1, 24, 0, 0, 3780, 3780, 0, 0)


def canvas_of(name):
    """The picture's red, green, blue on the black canvas, top row first."""
    canvas = np.zeros((HEIGHT, WIDTH, 3), np.uint16)
    try:
        with Image.open(name) as picture:
            picture.seek(0)
            picture = picture.crop((0, 0, min(picture.width, WIDTH),
                                    min(picture.height, HEIGHT)))
            if picture.mode in ("RGBA", "LA", "PA") or "transparency" in picture.info:
                # Partly transparent pixels blend over black, rounded.
                rgba = np.asarray(picture.convert("RGBA"), np.uint16)
                rgb = (rgba[:, :, :3] * rgba[:, :, 3:] + 127) // 255
            else:
                rgb = np.asarray(picture.convert("RGB"), np.uint16)
    except (OSError, ValueError, SyntaxError):
        return canvas
    canvas[:rgb.shape[0], :rgb.shape[1]] = rgb
    return canvas


def process(name):
    gray = canvas_of(name).sum(axis=2) // 3
    # Bottom-up rows, blue, green, red.
    gray = gray[::-1]
    stem = name.split(".", 1)[0]
    out = np.empty((HEIGHT, WIDTH, 3), np.uint8)
    for suffix, (red, green, blue) in VARIANTS:
        out[:, :, 0] = (blue * gray) >> 8
        out[:, :, 1] = (green * gray) >> 8
        out[:, :, 2] = (red * gray) >> 8
        with open(stem + suffix, "wb") as f:
            f.write(HEADER)
            f.write(out.tobytes())


def main():
    try:
        with open("back.lst", "rb") as f:
            names = [n.decode("utf-8", "surrogateescape") for n in f.read().split()]
    except OSError:
        return 0
    workers = len(os.sched_getaffinity(0))
    with Pool(workers) as pool:
        for _ in pool.imap_unordered(process, names, chunksize=4):
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
