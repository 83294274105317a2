#!/usr/bin/python3
"""Pillow's decode of the files decode_bench leaves in the temporary folder,
as decode_bench reports its own: the medians of REPS decodes each, wall
and processor time, in milliseconds. Run it pinned to the core decode_bench ran on:

    taskset -c 3 build/release/bench/decode_bench --benchmark_filter=LoadTiff \
        --benchmark_repetitions=9
    taskset -c 3 bench/decode_pillow.py 9 /tmp/dusk-decode-bench-*.tif
"""
import statistics
import sys
import time

from PIL import Image


def decode_ms(path):
    wall, cpu = time.perf_counter(), time.process_time()
    with Image.open(path) as picture:
        picture.load()
    return (time.perf_counter() - wall) * 1000, (time.process_time() - cpu) * 1000


def main():
    reps = int(sys.argv[1])
    for path in sys.argv[2:]:
        decode_ms(path)  # warm the file cache and the imports
        times = [decode_ms(path) for _ in range(reps)]
        wall = statistics.median(t[0] for t in times)
        cpu = statistics.median(t[1] for t in times)
        print(f"{path}: median {wall:.1f} ms, processor {cpu:.1f} ms, of {reps}")


if __name__ == "__main__":
    main()
