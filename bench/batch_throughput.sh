#!/usr/bin/env bash
# The batch job side by side, in one run: its floor (every picture decoded
# alone plus the three files' bytes written with plain write calls, on one
# processor), dusk-batch on one worker, on 8 workers and on all processors,
# ImageMagick once per name through xargs on all processors, and a Pillow +
# numpy script (bench/variants_pillow.py) with one process per processor.
# Every case runs on the same corpus of copies in a scratch folder, the cases
# take turns within each repetition (starting with another case each time),
# and the table gives the medians of wall time, CPU time (user + sys) and
# peak RSS, with the targets' ratios.
#
#   bench/batch_throughput.sh [BUILD_DIR]        (default build/release)
#
# Environment: NAMES (corpus size, default 240), REPS (default 5), ONE_CPU
# (the processor of the one-worker cases, default 0), EIGHT_CPUS (default
# 0-7), SCRATCH (a folder to use, default a new one under TMPDIR, removed at
# the end).
#
# Needs: /usr/bin/time (Debian: time), taskset (util-linux), ImageMagick 6
# (imagemagick), python3 with Pillow and numpy (python3-pil, python3-numpy).
# A case whose tool is missing is skipped with a note.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
names=${NAMES:-240}
reps=${REPS:-5}
one_cpu=${ONE_CPU:-0}
eight_cpus=${EIGHT_CPUS:-0-7}
batch=$build/app/dusk-batch
floor=$build/bench/batch_floor
cpus=$(nproc)

note() { printf '%s\n' "$*" >&2; }

for tool in /usr/bin/time taskset; do
  command -v "$tool" >/dev/null || { note "needs $tool (Debian: time, util-linux)"; exit 1; }
done
for program in "$batch" "$floor"; do
  [[ -x $program ]] || { note "needs $program: build with 'cmake --preset release && cmake --build build/release'"; exit 1; }
done

# The versioned name: a `convert` earlier on PATH need not be ImageMagick's.
magick=""
for candidate in convert-im6.q16 convert-im6 magick; do
  if command -v "$candidate" >/dev/null; then magick=$(command -v "$candidate"); break; fi
done
[[ -n $magick ]] || note "no ImageMagick 6 (Debian: imagemagick): its case is skipped"

python=""
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import PIL, numpy' 2>/dev/null; then python=$(command -v "$candidate"); break; fi
done
[[ -n $python ]] || note "no python3 with Pillow and numpy (Debian: python3-pil python3-numpy): its case is skipped"

if [[ -n ${SCRATCH:-} ]]; then
  work=$SCRATCH
  mkdir -p "$work"
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/dusk_throughput.XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
corpus=$work/corpus
reference=$work/reference
rm -rf "$corpus" "$reference"
mkdir -p "$corpus" "$reference"

# Pictures of every kind the batch tool reads. Left out are the bitmap forms
# Pillow decodes by rules of its own (16-bit widening, 32-bit fields with an
# unusual mask, run-length pictures that skip pixels), so that its outputs can
# equal the batch tool's byte for byte.
pictures=()
for f in "$root"/examples/*.{bmp,jpg,png,gif} "$root"/../shared/testdata/photos/* \
         "$root"/../shared/testdata/bmpsuite/g/*.bmp; do
  case $(basename "$f") in
    rgb16*.bmp | rgb32bf.bmp | pal4rle.bmp) continue ;;
  esac
  [[ -f $f ]] && pictures+=("$f")
done
((${#pictures[@]} > 0)) || { note "no pictures found under examples/ and ../shared/testdata/"; exit 1; }
list=()
for ((i = 0; i < names; i++)); do
  f=${pictures[i % ${#pictures[@]}]}
  name=$(printf 'n%04d-%s' "$i" "$(basename "$f")")
  cp "$f" "$corpus/$name"
  list+=("$name")
done
printf '%s\n' "${list[@]}" >"$corpus/back.lst"
suffixes=(_昼.bmp _夕.bmp _夜.bmp)

# ImageMagick's job for one name, as close to the batch tool's as it allows:
# its gray average and multiplies round where the batch tool truncates, so the
# gray level is moved down by a third of a level and each product by half a
# level before rounding, which gives the truncated values exactly (16-bit
# quanta, no HDRI). Its bitmap header differs: it fills in the pixel bytes'
# size, which the batch tool leaves 0. (37.805 per centimetre is written as
# the batch tool's 3780 per metre: 37.8 is cut to 3779.)
cat >"$work/magick_job.sh" <<EOF
stem=\${1%%.*}
exec "$magick" -size 640x480 xc:black "\$1[0]" -composite -alpha off \\
  -grayscale Average -set colorspace sRGB -type TrueColor \\
  -units PixelsPerCentimeter -density 37.805 \\
  -evaluate subtract 86 -evaluate divide 257 \\
  \\( +clone -channel R -evaluate multiply 221 -channel G -evaluate multiply 255 \\
     -channel B -evaluate multiply 204 -channel RGB -evaluate subtract 128 \\
     -evaluate divide 256 -evaluate multiply 257 +channel \\
     -write "BMP3:\${stem}${suffixes[0]}" +delete \\) \\
  \\( +clone -channel R -evaluate multiply 255 -channel G -evaluate multiply 204 \\
     -channel B -evaluate multiply 85 -channel RGB -evaluate subtract 128 \\
     -evaluate divide 256 -evaluate multiply 257 +channel \\
     -write "BMP3:\${stem}${suffixes[1]}" +delete \\) \\
  -channel R -evaluate multiply 102 -channel G -evaluate multiply 102 \\
  -channel B -evaluate multiply 204 -channel RGB -evaluate subtract 128 \\
  -evaluate divide 256 -evaluate multiply 257 +channel "BMP3:\${stem}${suffixes[2]}"
EOF

cases=(floor dusk-1)
((cpus >= 8)) && cases+=(dusk-8)
cases+=(dusk-all)
[[ -n $magick ]] && cases+=(imagemagick)
[[ -n $python ]] && cases+=(pillow)

# The command of a case, in cmd.
case_command() {
  case $1 in
    floor) cmd=(taskset -c "$one_cpu" "$floor") ;;
    dusk-1) cmd=(taskset -c "$one_cpu" "$batch") ;;
    dusk-8) cmd=(taskset -c "$eight_cpus" "$batch") ;;
    dusk-all) cmd=("$batch") ;;
    imagemagick) cmd=(xargs -a back.lst -n 1 -P "$cpus" sh "$work/magick_job.sh") ;;
    pillow) cmd=("$python" "$root/bench/variants_pillow.py") ;;
  esac
}

clean_outputs() { rm -f -- *"${suffixes[0]}" *"${suffixes[1]}" *"${suffixes[2]}"; }

# How the outputs compare with the reference (dusk-batch on one worker, the
# one-by-one order): files equal byte for byte, and for ImageMagick files
# whose pixel bytes (after the 54-byte header) are equal.
compare_outputs() {
  local same=0 pixels=0 total=0 name suffix out
  for name in "${list[@]}"; do
    for suffix in "${suffixes[@]}"; do
      out=${name%%.*}$suffix
      total=$((total + 1))
      if cmp -s "$out" "$reference/$out"; then
        same=$((same + 1))
        pixels=$((pixels + 1))
      elif cmp -s -i 54 "$out" "$reference/$out"; then
        pixels=$((pixels + 1))
      fi
    done
  done
  printf '%d/%d identical, %d/%d same pixels' "$same" "$total" "$pixels" "$total"
}

declare -A wall cpu rss checked
cd "$corpus"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for ((r = 1; r <= reps; r++)); do
  # Each repetition starts with another case, so that no case always follows
  # the same one (the kernel is still freeing the previous case's files).
  n=${#cases[@]}
  for ((i = 0; i < n; i++)); do
    c=${cases[(i + r - 1) % n]}
    clean_outputs
    sync
    case_command "$c"
    start=$(date +%s%N)
    status=0
    /usr/bin/time -f '%U %S %M' -o "$work/time.txt" "${cmd[@]}" || status=$?
    end=$(date +%s%N)
    ((status == 0)) || note "repetition $r $c: exit status $status"
    # The figures are the last line; a failed command's status comes before.
    read -r user sys kb < <(tail -n 1 "$work/time.txt")
    seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
    wall[$c]+="$seconds "
    cpu[$c]+="$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }') "
    rss[$c]+="$(awk -v k="$kb" 'BEGIN { printf "%.1f", k / 1024 }') "
    if ((r == 1)); then
      if [[ $c == dusk-1 ]]; then
        cp -- *"${suffixes[0]}" *"${suffixes[1]}" *"${suffixes[2]}" "$reference/"
      fi
      [[ $c != floor ]] && checked[$c]=$(compare_outputs)
    fi
    note "repetition $r $c: wall $seconds s"
  done
done
clean_outputs
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '\n%d names (%d pictures), %d repetitions, medians; %d processors (%s)\n' \
  "$names" "${#pictures[@]}" "$reps" "$cpus" "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
printf 'load average before %s, after %s\n\n' "$load_before" "$load_after"
printf '%-12s %9s %9s %12s  %s\n' case "wall s" "cpu s" "peak RSS MB" "outputs against dusk-batch on one worker"
declare -A mw mr
for c in "${cases[@]}"; do
  mw[$c]=$(median "${wall[$c]}")
  mr[$c]=$(median "${rss[$c]}")
  printf '%-12s %9.3f %9.2f %12.1f  %s\n' "$c" "${mw[$c]}" "$(median "${cpu[$c]}")" "${mr[$c]}" "${checked[$c]:-}"
done
printf '\n(Peak RSS of imagemagick and pillow is that of their largest single process.)\n'

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
target() { awk -v v="$2" -v t="$3" -v op="$4" -v what="$1" 'BEGIN {
  ok = (op == "<=") ? v <= t : v >= t
  printf "%-44s %8s  (target %s %s: %s)\n", what, v, op, t, ok ? "met" : "missed" }'; }
printf '\n'
target "one worker / floor, wall" "$(ratio "${mw[dusk-1]}" "${mw[floor]}")" 1.25 "<="
[[ -n ${mw[dusk-8]:-} ]] && target "one worker / 8 workers, wall" "$(ratio "${mw[dusk-1]}" "${mw[dusk-8]}")" 6 ">="
[[ -n ${mw[pillow]:-} ]] && target "pillow / all processors, wall" "$(ratio "${mw[pillow]}" "${mw[dusk-all]}")" 8 ">="
[[ -n ${mw[imagemagick]:-} ]] && target "imagemagick / all processors, wall" "$(ratio "${mw[imagemagick]}" "${mw[dusk-all]}")" 15 ">="
target "peak RSS on all processors, MB" "${mr[dusk-all]}" "$((16 + 8 * cpus))" "<="
