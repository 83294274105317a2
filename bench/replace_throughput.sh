#!/usr/bin/env bash
# The batch job of two builds side by side, in one run: into an empty folder
# (every output new) and over the outputs of an earlier run (every output
# replaced), on one worker, 8 and all processors, on the copies corpus of
# bench/batch_throughput.sh. The cases take turns in each repetition
# (starting with another case each time); the table gives the median wall
# time, the ratio of each case to the same build's one worker in the same
# folder state, the ratio after / before, and the load average around it.
#
#   bench/replace_throughput.sh BEFORE_BUILD AFTER_BUILD
#
# Each BUILD_DIR gives app/dusk-batch. Environment: NAMES (default 240), REPS
# (default 5), ONE_CPU (default 0), EIGHT_CPUS (default 0-7).
set -euo pipefail

me=$(basename "$0")
root=$(cd "$(dirname "$0")/.." && pwd)
(($# == 2)) || { echo "usage: $me BEFORE_BUILD AFTER_BUILD" >&2; exit 2; }
declare -A tool=([before]="$(cd "$1" && pwd)/app/dusk-batch" [after]="$(cd "$2" && pwd)/app/dusk-batch")
names=${NAMES:-240}
reps=${REPS:-5}
one_cpu=${ONE_CPU:-0}
eight_cpus=${EIGHT_CPUS:-0-7}
cpus=$(nproc)
for b in before after; do
  [[ -x ${tool[$b]} ]] || { echo "$me: needs ${tool[$b]}" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/dusk_replace.XXXXXX")
trap 'rm -rf "$work"' EXIT
pictures=()
for f in "$root"/examples/*.{bmp,jpg,png,gif} "$root"/../shared/testdata/photos/* \
         "$root"/../shared/testdata/bmpsuite/g/*.bmp; do
  case $(basename "$f") in
    rgb16*.bmp | rgb32bf.bmp | pal4rle.bmp) continue ;;
  esac
  [[ -f $f ]] && pictures+=("$f")
done
((${#pictures[@]} > 0)) || { echo "$me: no pictures under examples/ and ../shared/testdata/" >&2; exit 1; }
for ((i = 0; i < names; i++)); do
  f=${pictures[i % ${#pictures[@]}]}
  name=$(printf 'n%04d-%s' "$i" "$(basename "$f")")
  cp "$f" "$work/$name"
  echo "$name"
done >"$work/back.lst"
cd "$work"

clean_outputs() { find . -maxdepth 1 -name '*_*.bmp' -delete; }

declare -A wall load
run() { # build workers state
  local cmd=()
  case $2 in
    1) cmd=(taskset -c "$one_cpu") ;;
    8) cmd=(taskset -c "$eight_cpus") ;;
  esac
  if [[ $3 == empty ]]; then clean_outputs; else "${tool[$1]}"; fi
  sync
  local before_load start end
  before_load=$(cut -d' ' -f1 /proc/loadavg)
  start=$(date +%s%N)
  "${cmd[@]}" "${tool[$1]}"
  end=$(date +%s%N)
  wall[$1-$2-$3]+="$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", (b - a) / 1e9 }') "
  load[$1-$2-$3]+="$before_load "
}

median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

cases=()
for state in empty rerun; do
  for workers in 1 8 all; do
    for b in before after; do cases+=("$b $workers $state"); done
  done
done
n=${#cases[@]}
for ((r = 1; r <= reps; r++)); do
  for ((i = 0; i < n; i++)); do
    # shellcheck disable=SC2086
    run ${cases[(i + r - 1) % n]}
  done
  echo "$me: repetition $r of $reps done" >&2
done

echo "$names names, $cpus processors, medians of $reps; load average (1 min) at the start of each run"
printf '%-6s %-7s %-7s %9s %9s %10s %9s\n' state workers build wall_s x_1worker after/bef load
for state in empty rerun; do
  for workers in 1 8 all; do
    for b in before after; do
      m=$(median "${wall[$b-$workers-$state]}")
      one=$(median "${wall[$b-1-$state]}")
      other=$(median "${wall[before-$workers-$state]}")
      printf '%-6s %-7s %-7s %9s %9s %10s %9s\n' "$state" "$workers" "$b" "$m" "$(ratio "$one" "$m")" \
        "$(ratio "$m" "$other")" "$(median "${load[$b-$workers-$state]}")"
    done
  done
done
