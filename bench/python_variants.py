#!/usr/bin/env python3
"""The batch job from Python: dusk.run_variants beside bench/variants_pillow.py.

On one corpus, side by side in one run, each case a fresh process pinned
with taskset and the cases taking turns in each repetition (starting with
another case each time):

  dusk, all      run_variants with a worker per processor
  Pillow, all    variants_pillow.py, a process per processor
  dusk, one      run_variants with one worker on one processor
  Pillow, one    variants_pillow.py on one processor
  region floor   bench/region_floor.c on one processor, where cc finds
                 libjpeg and libspng: the least the job can do with these
                 decoders, which bounds what any of them can gain

The medians of the wall times and their ratios, after checking that the two
wrote the same bytes for every name. Then numpy.asarray of a 3840 x 2160
surface (the median time per call, and that it is a view of the surface's
own pixels), and the GIL: on two processors, two threads each running
run_variants with one worker against one thread doing it once.

  bench/python_variants.py CORPUS [REPS]   (default 5 repetitions)

CORPUS is a folder of pictures, e.g. one bench/make_corpus.sh made:

  bench/make_corpus.sh /tmp/corpus 60 1920x1080
  PYTHONPATH=build/release/python /usr/bin/python3 bench/python_variants.py /tmp/corpus/1920x1080

The interpreter needs dusk, Pillow and numpy (Debian: python3-pil,
python3-numpy); pyenv's python3 lacks numpy, so name /usr/bin/python3.
Environment: ONE_CPU (default 0), TWO_CPUS (default 0,1).
"""
import filecmp
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import timeit

import numpy as np

import dusk

ROOT = pathlib.Path(__file__).resolve().parents[1]
PILLOW = ROOT / "bench" / "variants_pillow.py"
SUFFIXES = ("_昼.bmp", "_夕.bmp", "_夜.bmp")
PICTURE_ENDINGS = (".jpg", ".jpeg", ".png", ".bmp", ".gif", ".webp", ".kbi")

# The batch job of back.lst in the current folder; fails when a name did.
DUSK_JOB = """
import sys, dusk
names = open("back.lst", encoding="utf-8").read().split()
items = dusk.run_variants(names, workers=int(sys.argv[1]))
bad = [i for i in items if i.load_result or i.save_result]
sys.exit(f"dusk: {len(bad)} names failed, the first {bad[0]!r}" if bad else 0)
"""

# The job on one worker into the folder argv[1]; with argv[2] threads, each
# with a folder of its own, it prints their wall time.
ONE_WORKER_JOB = """
import os, sys, threading, time, dusk
names = open("back.lst", encoding="utf-8").read().split()
def job(folder):
    os.makedirs(folder, exist_ok=True)
    dusk.run_variants(names, output=folder + "/", workers=1)
threads = [threading.Thread(target=job, args=(f"{sys.argv[1]}{k}",))
           for k in range(int(sys.argv[2]))]
start = time.perf_counter()
for t in threads: t.start()
for t in threads: t.join()
print(time.perf_counter() - start)
"""


def cpu_list(count):
    return ",".join(str(c) for c in sorted(os.sched_getaffinity(0))[:count])


def work_folder(scratch, corpus, label):
    """A folder of links to the corpus's pictures with their back.lst."""
    folder = scratch / label
    folder.mkdir()
    names = sorted(p.name for p in corpus.iterdir() if p.suffix.lower() in PICTURE_ENDINGS)
    for name in names:
        (folder / name).symlink_to(corpus / name)
    (folder / "back.lst").write_text("\n".join(names) + "\n", encoding="utf-8")
    return folder, names


def child_environment():
    """The environment that finds the dusk this process imported, whatever
    the folder a case runs in."""
    env = dict(os.environ)
    here = os.path.dirname(os.path.abspath(dusk.__file__))
    env["PYTHONPATH"] = os.pathsep.join(p for p in (here, env.get("PYTHONPATH")) if p)
    return env


def timed_run(command, cpus, folder):
    start = timeit.default_timer()
    subprocess.run(["taskset", "-c", cpus, *command], cwd=folder, check=True,
                   env=child_environment())
    return timeit.default_timer() - start


def same_outputs(a, b, names):
    stems = [n.split(".", 1)[0] for n in names]
    files = [s + x for s in stems for x in SUFFIXES]
    _, mismatch, errors = filecmp.cmpfiles(a, b, files, shallow=False)
    return mismatch + errors


def region_floor(scratch):
    """bench/region_floor.c compiled here, or None without cc, libjpeg or
    libspng: the least the job can do with these decoders, on one core."""
    program = scratch / "region_floor"
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "libjpeg", "spng"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if flags.returncode != 0:
        return None
    built = subprocess.run(["cc", "-O2", str(ROOT / "bench" / "region_floor.c"), *flags.stdout.split(),
                            "-o", str(program)], stderr=subprocess.DEVNULL)
    return program if built.returncode == 0 else None


def batch_cases(corpus, scratch, reps):
    cpus = len(os.sched_getaffinity(0))
    one_cpu = os.environ.get("ONE_CPU", cpu_list(1))
    all_cpus = cpu_list(cpus)
    python = sys.executable
    # Pairs of the same job, dusk's first.
    pairs = [(f"dusk, {cpus} workers", f"Pillow, {cpus} processes"),
             ("dusk, 1 worker", "Pillow, 1 process")]
    cases = {
        pairs[0][0]: ([python, "-c", DUSK_JOB, str(cpus)], all_cpus),
        pairs[0][1]: ([python, str(PILLOW)], all_cpus),
        pairs[1][0]: ([python, "-c", DUSK_JOB, "1"], one_cpu),
        pairs[1][1]: ([python, str(PILLOW)], one_cpu),
    }
    floor = region_floor(scratch)
    if floor:
        cases["region floor, 1 process"] = ([str(floor)], one_cpu)
    else:
        print("python_variants.py: no region floor (needs cc, libjpeg and libspng)", file=sys.stderr)
    folders = {}
    for k, label in enumerate(cases):
        folders[label], names = work_folder(scratch, corpus, f"case{k}")
    times = {label: [] for label in cases}
    labels = list(cases)
    for rep in range(reps):
        for label in labels[rep % len(labels):] + labels[:rep % len(labels)]:
            command, pinned = cases[label]
            times[label].append(timed_run(command, pinned, folders[label]))
    for dusk_label, pillow_label in pairs:
        differ = same_outputs(folders[dusk_label], folders[pillow_label], names)
        if differ:
            sys.exit(f"python_variants.py: {dusk_label} and {pillow_label} differ: {differ[:5]}")
    m = {label: statistics.median(t) for label, t in times.items()}
    print(f"\n{len(names)} pictures of {corpus}, medians of {reps} (seconds)")
    for dusk_label, pillow_label in pairs:
        d, p = m[dusk_label], m[pillow_label]
        print(f"  {dusk_label:<18} {d:7.3f}   {pillow_label:<20} {p:7.3f}   Pillow / dusk {p / d:5.1f} x")
    if floor:
        f = m["region floor, 1 process"]
        print(f"  {'region floor':<18} {f:7.3f}   {'':<20} {'':>7}   Pillow / floor {m[pairs[1][1]] / f:4.1f} x"
              f"  (the most a job decoding with libjpeg-turbo and libspng gains, one core)")
    print("  the files of dusk and Pillow are the same bytes for every name")


def asarray_case():
    surface = dusk.Surface.create(3840, 2160)
    view = np.asarray(surface)
    again = np.asarray(surface)
    address = view.__array_interface__["data"][0]
    view[1234, 2345] = (1, 2, 3, 4)
    shared = (again.__array_interface__["data"][0] == address and
              tuple(again[1234, 2345]) == (1, 2, 3, 4) and
              tuple(memoryview(surface)[1234, 2345, c] for c in range(4)) == (1, 2, 3, 4))
    if view.shape != (2160, 3840, 4) or view.dtype != np.uint8 or not shared:
        sys.exit(f"python_variants.py: asarray is no view of the surface: {view.shape}")
    number = 200000
    per_call = [t / number for t in timeit.repeat("asarray(surface)", number=number, repeat=7,
                                                 globals={"asarray": np.asarray, "surface": surface})]
    copy = [t / 20 for t in timeit.repeat("array(surface)", number=20, repeat=5,
                                         globals={"array": np.array, "surface": surface})]
    print(f"\nnumpy.asarray of a 3840 x 2160 surface, median of 7 x {number} calls")
    print(f"  asarray {statistics.median(per_call) * 1e9:8.0f} ns per call, a view "
          f"(the same address {address:#x} each call, a write through it seen in the surface)")
    print(f"  array   {statistics.median(copy) * 1e9:8.0f} ns per call (a copy, for scale)")


def gil_case(corpus, scratch, reps):
    """Threads of one process against as many processes: with the GIL
    released both scale alike (the processes are the ceiling the machine's
    load and memory leave)."""
    two_cpus = os.environ.get("TWO_CPUS", cpu_list(2))
    folder, _ = work_folder(scratch, corpus, "gil")
    env = child_environment()

    def job(tag, threads):
        command = ["taskset", "-c", two_cpus, sys.executable, "-c", ONE_WORKER_JOB, tag,
                   str(threads)]
        return subprocess.Popen(command, cwd=folder, stdout=subprocess.PIPE, text=True, env=env)

    def in_threads(threads):
        run = job("t", threads)
        out, _ = run.communicate()
        if run.returncode:
            sys.exit("python_variants.py: the threads' job failed")
        return float(out)

    def in_processes(processes):
        start = timeit.default_timer()
        runs = [job(f"p{k}-", 1) for k in range(processes)]
        if any(r.wait() for r in runs):
            sys.exit("python_variants.py: a process's job failed")
        for r in runs:
            r.stdout.close()
        return timeit.default_timer() - start

    cases = {"1 thread": lambda: in_threads(1), "2 threads": lambda: in_threads(2),
             "1 process": lambda: in_processes(1), "2 processes": lambda: in_processes(2)}
    times = {label: [] for label in cases}
    labels = list(cases)
    for rep in range(reps):
        for label in labels[rep % len(labels):] + labels[:rep % len(labels)]:
            times[label].append(cases[label]())
    m = {label: statistics.median(t) for label, t in times.items()}
    print(f"\nthe GIL: run_variants(workers=1) on processors {two_cpus}, medians of {reps} (seconds)")
    print(f"  1 thread   {m['1 thread']:7.3f}   2 threads   {m['2 threads']:7.3f}   "
          f"2 / 1 {m['2 threads'] / m['1 thread']:4.2f}  (1.00 with the GIL released, 2.00 held)")
    print(f"  1 process  {m['1 process']:7.3f}   2 processes {m['2 processes']:7.3f}   "
          f"2 / 1 {m['2 processes'] / m['1 process']:4.2f}  (no GIL shared: the machine's ceiling)")


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    corpus = pathlib.Path(sys.argv[1]).resolve()
    reps = int(sys.argv[2]) if len(sys.argv) == 3 else 5
    print(f"dusk {dusk.__version__} from {dusk.__file__}")
    print(f"{len(os.sched_getaffinity(0))} processors, load average "
          f"{' '.join(f'{v:.2f}' for v in os.getloadavg())}")
    with tempfile.TemporaryDirectory() as scratch:
        batch_cases(corpus, pathlib.Path(scratch), reps)
        asarray_case()
        gil_case(corpus, pathlib.Path(scratch), reps)
    print(f"load average after {' '.join(f'{v:.2f}' for v in os.getloadavg())}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
