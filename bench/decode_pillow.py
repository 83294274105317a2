#!/usr/bin/env python3
"""Pillow's decode of the files decode_bench leaves in the temporary folder,
as decode_bench reports its own: the median wall time of REPS decodes each,
in milliseconds. Run it pinned to the core decode_bench ran on:

    taskset -c 3 build/release/bench/decode_bench --benchmark_filter=LoadTiff \
        --benchmark_repetitions=9
    taskset -c 3 bench/decode_pillow.py 9 /tmp/dusk-decode-bench-*.tif
"""
import statistics
import sys
import time

from PIL import Image


def decode_ms(path):
    start = time.perf_counter()
    with Image.open(path) as picture:
        picture.load()
    return (time.perf_counter() - start) * 1000


def main():
    reps = int(sys.argv[1])
    for path in sys.argv[2:]:
        decode_ms(path)  # warm the file cache and the imports
        times = [decode_ms(path) for _ in range(reps)]
        print(f"{path}: median {statistics.median(times):.2f} ms of {reps}")


if __name__ == "__main__":
    main()
