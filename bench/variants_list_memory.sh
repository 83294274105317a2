#!/usr/bin/env bash
# Peak memory and time of a long list of missing names, side by side in one
# run: dusk-batch, dusk variants and, when BEFORE names one, another build's
# dusk (an earlier version, to compare with). Each repetition runs every case
# once, starting with another case each time; the table gives the medians of
# wall time and peak RSS and their ratios to dusk-batch. Every name is
# missing, so the figures are those of reading, planning and reporting the
# names, not of pictures.
#
#   bench/variants_list_memory.sh [BUILD_DIR]      (default build/release)
#
# BUILD_DIR gives app/dusk-batch and tools/dusk. Environment: NAMES (default
# 1000000), REPS (default 3), CPUS (the processors every case is pinned to
# with taskset, default 0-3), BEFORE (a dusk program to compare with),
# SCRATCH (a folder to use and keep; default a new one under TMPDIR, removed
# at the end). Needs /usr/bin/time (Debian: time) and taskset (util-linux).
set -euo pipefail

me=$(basename "$0")
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
names=${NAMES:-1000000}
reps=${REPS:-3}
cpus=${CPUS:-0-3}
before=${BEFORE:-}

die() {
  printf '%s: %s\n' "$me" "$*" >&2
  exit 1
}
for tool in /usr/bin/time taskset; do
  command -v "$tool" >/dev/null || die "needs $tool (Debian: time, util-linux)"
done
for program in "$build/app/dusk-batch" "$build/tools/dusk" ${before:+"$before"}; do
  [[ -x $program ]] || die "needs $program"
done

if [[ -n ${SCRATCH:-} ]]; then
  work=$(mkdir -p "$SCRATCH" && cd "$SCRATCH" && pwd)
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/dusk_list_memory.XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
awk -v n="$names" 'BEGIN { for (i = 0; i < n; ++i) printf "photos/2026/summer-holiday/missing-%07d.jpg\n", i }' \
  >"$work/back.lst"

labels=("dusk-batch" "dusk variants")
commands=("'$build/app/dusk-batch'" "'$build/tools/dusk' variants -q")
if [[ -n $before ]]; then
  labels+=("dusk variants, BEFORE")
  commands+=("'$before' variants -q")
fi
count=${#labels[@]}

# One run of case i: "seconds kilobytes" appended to its file. The variants
# name every missing name on stderr and exit 1; both are expected.
run_case() {
  local i=$1
  (cd "$work" && taskset -c "$cpus" /usr/bin/time -f '%e %M' -o "$work/time" \
    bash -c "${commands[$i]} 2>/dev/null" || true)
  tail -n 1 "$work/time" >>"$work/case$i"
}

for ((i = 0; i < count; ++i)); do : >"$work/case$i"; done
for ((rep = 0; rep < reps; ++rep)); do
  for ((k = 0; k < count; ++k)); do run_case $(((rep + k) % count)); done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
printf '%s names, %s repetitions, pinned to processors %s of %s; load average %s\n' \
  "$names" "$reps" "$cpus" "$(nproc --all)" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-24s %10s %8s %12s %8s\n' case "wall s" ratio "peak MB" ratio
base_time=""
base_rss=""
for ((i = 0; i < count; ++i)); do
  t=$(cut -d' ' -f1 "$work/case$i" | median)
  m=$(cut -d' ' -f2 "$work/case$i" | median)
  [[ -n $base_time ]] || { base_time=$t; base_rss=$m; }
  awk -v l="${labels[$i]}" -v t="$t" -v m="$m" -v bt="$base_time" -v bm="$base_rss" \
    'BEGIN { printf "%-24s %10.2f %8.2f %12.1f %8.2f\n", l, t, t / bt, m / 1024, m / bm }'
done
