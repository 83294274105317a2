#!/usr/bin/python3
"""Pillow's decode of the files bench/decode_bench leaves in the temporary
folder, beside its Load cases: each file opened from memory and loaded
(a CMYK JPEG also converted to RGB, which Load gives), the median of REPS
runs in milliseconds, one line per file. Needs Debian's python3-pil; pin it
to one processor as the benchmark is (taskset -c N).

    bench/decode_pillow.py [REPS]     (default 9)
"""
import glob
import io
import os
import statistics
import sys
import tempfile
import time

from PIL import Image


def decode(data, cmyk):
    with Image.open(io.BytesIO(data)) as image:
        image.load()
        if cmyk:
            image.convert("RGB")


def main():
    reps = int(sys.argv[1]) if len(sys.argv) > 1 else 9
    pattern = os.path.join(tempfile.gettempdir(), "dusk-decode-bench-*")
    for path in sorted(glob.glob(pattern)):
        if not path.endswith((".jpg", ".webp", ".tif")):
            continue
        with open(path, "rb") as f:
            data = f.read()
        cmyk = path.endswith("-cmyk.jpg")
        try:
            decode(data, cmyk)
        except OSError as error:  # a file another run is writing
            print(f"{os.path.basename(path)}\tskipped: {error}")
            continue
        times = []
        for _ in range(reps):
            start = time.perf_counter()
            decode(data, cmyk)
            times.append((time.perf_counter() - start) * 1000)
        print(f"{os.path.basename(path)}\t{statistics.median(times):.1f} ms")


if __name__ == "__main__":
    main()
