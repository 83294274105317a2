#!/usr/bin/env bash
# `dusk variants --canvas fit` beside the same job on libvips
# (bench/variants_vips.c fit ...), side by side in one run, on a corpus of
# bench/make_corpus.sh (half JPEG, half PNG): PNG files at each level of
# LEVELS, then 24-bit bitmaps, each on all processors and on one (taskset),
# the cases of a set taking turns (starting with another case in each
# repetition). A table per set gives the medians of wall and CPU time, the
# ratios libvips / dusk, and the files' total bytes with dusk's over
# libvips's. The floor is the decode alone (bench/batch_floor decode:
# Surface::Load of every picture, one after the other), on one processor.
# Before timing, the outputs of both are checked: the PNG files must decode
# to the same pixels (Pillow), the bitmaps must be equal byte for byte.
#
#   bench/fit_throughput.sh [BUILD_DIR]        (default build/release)
#
# BUILD_DIR gives tools/dusk and bench/batch_floor.
# Environment: SIZE (default 1920x1080), NAMES (pictures, default 30), LEVELS
# (default "default 1 6"; "default" passes no level to either, which is 6 for
# both), BMP (1 to add the bitmap set, default 1), REPS (default 5), ONE_CPU
# (the processor of the one-processor cases, default 0; "none" skips them),
# SCRATCH (a folder to use and keep, where the corpus is made once; default a
# new one under TMPDIR, removed at the end).
#
# Needs /usr/bin/time, taskset, cc, pkg-config, libvips (libvips-dev) and
# python3 with Pillow and numpy: `scripts/install-deps.sh bench`.
set -euo pipefail

me=$(basename "$0")
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
size=${SIZE:-1920x1080}
names=${NAMES:-30}
levels=${LEVELS:-default 1 6}
bmp=${BMP:-1}
reps=${REPS:-5}
one_cpu=${ONE_CPU:-0}
dusk=$build/tools/dusk
floor=$build/bench/batch_floor
cpus=$(nproc)
variants=(day evening night)

note() { printf '%s: %s\n' "$me" "$*" >&2; }
die() {
  note "$*"
  exit 1
}

for tool in /usr/bin/time taskset cc pkg-config; do
  command -v "$tool" >/dev/null || die "needs $tool"
done
for program in "$dusk" "$floor"; do
  [[ -x $program ]] || die "needs $program: build with 'cmake --preset release && cmake --build build/release'"
done
pkg-config --exists vips || die "needs libvips (Debian: libvips-dev)"
python=""
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import PIL' 2>/dev/null; then python=$candidate; break; fi
done
[[ -n $python ]] || die "needs python3 with Pillow (Debian: python3-pil)"

if [[ -n ${SCRATCH:-} ]]; then
  work=$(mkdir -p "$SCRATCH" && cd "$SCRATCH" && pwd)
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/dusk_fit.XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/bin"
vips=$work/bin/variants_vips
# shellcheck disable=SC2046
cc -O2 "$root/bench/variants_vips.c" $(pkg-config --cflags --libs vips) -lpthread -o "$vips"

"$root/bench/make_corpus.sh" "$work/corpora" "$names" "$size"
dir=$work/fit
rm -rf "$dir"
mkdir -p "$dir"
list=()
for f in "$work/corpora/$size"/*.jpg "$work/corpora/$size"/*.png; do
  ln "$f" "$dir/" 2>/dev/null || cp "$f" "$dir/"
  list+=("$(basename "$f")")
done
printf '%s\n' "${list[@]}" >"$dir/back.lst"

# The command of case c of a set (png-LEVEL or bmp), in cmd.
case_command() {
  local set=$1 c=$2
  local pin=() job=()
  [[ $c == *-1 ]] && pin=(taskset -c "$one_cpu")
  if [[ $c == floor ]]; then
    cmd=(taskset -c "$one_cpu" "$floor" decode)
    return
  fi
  if [[ $set == bmp ]]; then
    job=(--format bmp)
    vjob=(fit bmp)
  else
    job=(--format png)
    vjob=(fit png)
    if [[ ${set#png-} != default ]]; then
      job+=(--png-level "${set#png-}")
      vjob+=("${set#png-}")
    fi
  fi
  case $c in
    dusk-*) cmd=("${pin[@]}" "$dusk" variants --canvas fit --ascii-names -q "${job[@]}" -o "$1-$c" "${list[@]}") ;;
    vips-*) cmd=("${pin[@]}" "$vips" "${vjob[@]}") ;;
  esac
}

# Where case c writes: dusk into a folder, libvips beside the pictures.
clean_outputs() {
  rm -rf -- *-dusk-*/
  rm -f -- *_day.* *_evening.* *_night.*
}

# The outputs' total bytes of case c (run in dir).
total_bytes() {
  local prefix=$1 name v sum=0 ext=$2
  for name in "${list[@]}"; do
    for v in "${variants[@]}"; do
      sum=$((sum + $(stat -c %s "$prefix${name%%.*}_$v.$ext")))
    done
  done
  printf '%d' "$sum"
}

# The files of libvips and dusk give the same pixels (PNG) or bytes (BMP).
check_outputs() {
  local set=$1 ext=$2 name v
  if [[ $ext == bmp ]]; then
    for name in "${list[@]}"; do
      for v in "${variants[@]}"; do
        cmp -s "${name%%.*}_$v.bmp" "$set-dusk-all/${name%%.*}_$v.bmp" ||
          die "$set: ${name%%.*}_$v.bmp differs from libvips's; kept in $dir"
      done
    done
    return
  fi
  "$python" - "$set-dusk-all" "${list[@]}" <<'EOF' || die "$set: the PNG files differ; kept in $dir"
import sys
from PIL import Image
folder, names = sys.argv[1], sys.argv[2:]
for name in names:
    stem = name.rsplit(".", 1)[0]
    for v in ("day", "evening", "night"):
        a = Image.open(f"{stem}_{v}.png")
        b = Image.open(f"{folder}/{stem}_{v}.png")
        if a.mode != "RGB" or b.mode != "RGB" or a.tobytes() != b.tobytes():
            sys.exit(f"{stem}_{v}.png: {a.mode} {b.mode}, pixels differ")
EOF
}

median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

declare -A wall cpu mw mc
run_case() {
  local set=$1 c=$2 r=$3 status=0 start end seconds user sys
  case_command "$set" "$c"
  start=$(date +%s%N)
  /usr/bin/time -f '%U %S' -o "$work/time.txt" "${cmd[@]}" >/dev/null || status=$?
  end=$(date +%s%N)
  ((status == 0)) || note "$set repetition $r $c: exit status $status"
  read -r user sys < <(tail -n 1 "$work/time.txt")
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
  wall[$c]+="$seconds "
  cpu[$c]+="$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }') "
  note "$set repetition $r $c: wall $seconds s"
}

summary=()
measure() {
  local set=$1 ext=png c i n r dusk_bytes vips_bytes
  shift
  local cases=("$@")
  [[ $set == bmp ]] && ext=bmp
  wall=() cpu=() mw=() mc=()
  cd "$dir"
  clean_outputs
  # Checked once, untimed: both write every file, and the same pixels.
  case_command "$set" dusk-all
  "${cmd[@]}" >/dev/null
  case_command "$set" vips-all
  "${cmd[@]}"
  check_outputs "$set" "$ext"
  dusk_bytes=$(total_bytes "$set-dusk-all/" "$ext")
  vips_bytes=$(total_bytes "" "$ext")
  load_before=$(cut -d' ' -f1-3 /proc/loadavg)
  n=${#cases[@]}
  for ((r = 1; r <= reps; r++)); do
    for ((i = 0; i < n; i++)); do
      c=${cases[(i + r - 1) % n]}
      clean_outputs
      sync
      run_case "$set" "$c" "$r"
    done
  done
  clean_outputs
  load_after=$(cut -d' ' -f1-3 /proc/loadavg)
  cd "$work"
  for c in "${cases[@]}"; do
    mw[$c]=$(median "${wall[$c]}")
    mc[$c]=$(median "${cpu[$c]}")
  done
  printf '\n== %s: %d names, %s, %d repetitions, medians\n' "$set" "${#list[@]}" "$size" "$reps"
  printf 'load average before %s, after %s\n\n' "$load_before" "$load_after"
  printf '%-10s %9s %9s\n' case "wall s" "cpu s"
  for c in "${cases[@]}"; do printf '%-10s %9.3f %9.2f\n' "$c" "${mw[$c]}" "${mc[$c]}"; done
  printf '\nfiles: dusk %d bytes, libvips %d bytes, dusk / libvips %s\n' "$dusk_bytes" "$vips_bytes" \
    "$(awk -v a="$dusk_bytes" -v b="$vips_bytes" 'BEGIN { printf "%.3f", a / b }')"
  local line one="-"
  [[ -n ${mw[vips-1]:-} ]] && one=$(ratio "${mw[vips-1]}" "${mw[dusk-1]}")
  printf 'libvips / dusk, wall: all processors %s, one processor %s\n' \
    "$(ratio "${mw[vips-all]}" "${mw[dusk-all]}")" "$one"
  line=$(printf '%-12s %8s %8s %8s %8s %8s %8s %7s' "$set" "${mw[dusk-all]}" "${mw[vips-all]}" \
    "$(ratio "${mw[vips-all]}" "${mw[dusk-all]}")" "${mw[dusk-1]:--}" "${mw[vips-1]:--}" "$one" \
    "$(awk -v a="$dusk_bytes" -v b="$vips_bytes" 'BEGIN { printf "%.3f", a / b }')")
  summary+=("$line  load $load_before / $load_after")
}

printf '%d processors (%s); %s\n' "$cpus" \
  "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')" "$dusk"
sets=()
for level in $levels; do sets+=("png-$level"); done
((bmp)) && sets+=(bmp)
for set in "${sets[@]}"; do
  cases=(dusk-all vips-all)
  [[ $one_cpu != none ]] && cases+=(dusk-1 vips-1)
  # The floor once, beside the bitmaps (or the last set).
  [[ $set == "${sets[-1]}" && $one_cpu != none ]] && cases+=(floor)
  measure "$set" "${cases[@]}"
  [[ -n ${mw[floor]:-} ]] && printf 'floor (decode alone) on one processor %s s, over %d processors %s s\n' \
    "${mw[floor]}" "$cpus" "$(awk -v f="${mw[floor]}" -v n="$cpus" 'BEGIN { printf "%.3f", f / n }')"
done
printf '\n== medians of wall seconds; ratios libvips / dusk; bytes dusk / libvips\n'
printf '%-12s %8s %8s %8s %8s %8s %8s %7s\n' set dusk-all vips-all ratio dusk-1 vips-1 ratio bytes
printf '%s\n' "${summary[@]}"
