#!/usr/bin/env python3
"""One benchmark program of two builds side by side, in one run.

    bench/compare_builds.py BUILD_A BUILD_B PROGRAM [--rounds N] [--cpu C]
                            [--filter REGEX] [--min-time S]

Runs BUILD_A/bench/PROGRAM and BUILD_B/bench/PROGRAM in turns, N rounds
each (the two take turns within every round, starting with the other one
each time), pinned to processor C with taskset, and prints per benchmark the
median processor time of each build and B's time over A's: a ratio above 1 means B is
slower. The machine's processor count and load average are printed with the
table, as the figures are only comparable within one run.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile


def run_once(program, cpu, filter_regex, min_time):
    """The median processor time of each benchmark of one run, in ns."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        command = ["taskset", "-c", str(cpu), program, f"--benchmark_out={out.name}",
                   "--benchmark_out_format=json", f"--benchmark_min_time={min_time}"]
        if filter_regex:
            command.append(f"--benchmark_filter={filter_regex}")
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        report = json.load(out)
    times = {}
    for b in report["benchmarks"]:
        # The programs report their repetitions' aggregates; a program
        # without repetitions reports its single runs.
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        times[b.get("run_name", b["name"])] = b["cpu_time"]
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_a")
    parser.add_argument("build_b")
    parser.add_argument("program")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--cpu", type=int, default=0)
    parser.add_argument("--filter", default="")
    parser.add_argument("--min-time", default="0.05")
    args = parser.parse_args()

    programs = [os.path.join(b, "bench", args.program) for b in (args.build_a, args.build_b)]
    for program in programs:
        if not os.access(program, os.X_OK):
            sys.exit(f"compare_builds.py: no program {program}")
    times = [{}, {}]
    for round_number in range(args.rounds):
        order = (0, 1) if round_number % 2 == 0 else (1, 0)
        for side in order:
            for name, t in run_once(programs[side], args.cpu, args.filter, args.min_time).items():
                times[side].setdefault(name, []).append(t)

    load = os.getloadavg()
    print(f"{args.program}: {args.rounds} rounds on processor {args.cpu}, "
          f"{os.cpu_count()} processors, load average {load[0]:.2f} {load[1]:.2f} {load[2]:.2f}")
    print(f"A = {args.build_a}\nB = {args.build_b}")
    width = max((len(n) for n in times[0]), default=10)
    print(f"{'benchmark':<{width}}  {'A median':>12}  {'B median':>12}  {'B / A':>6}")
    ratios = []
    for name, a_times in times[0].items():
        if name not in times[1]:
            continue
        a = statistics.median(a_times)
        b = statistics.median(times[1][name])
        ratios.append(b / a)
        print(f"{name:<{width}}  {a:12.1f}  {b:12.1f}  {b / a:6.3f}")
    if ratios:
        print(f"{'geometric mean':<{width}}  {'':12}  {'':12}  "
              f"{statistics.geometric_mean(ratios):6.3f}")


if __name__ == "__main__":
    main()
