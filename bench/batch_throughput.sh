#!/usr/bin/env bash
# The batch job side by side, in one run, on several corpora in a scratch
# folder. Within a corpus the cases take turns in each repetition (starting
# with another case each time), and its table gives the medians of wall time,
# CPU time (user + sys) and peak RSS, with the ratios, and how each case's
# files compare with those of dusk-batch on one worker.
#
# copies: copies of the example and test pictures of every kind. Its floor
#   (every picture decoded whole plus the three files' bytes written with
#   plain write calls, on one processor), dusk-batch on one worker, on 8
#   workers and on all processors, ImageMagick once per name through xargs on
#   all processors, and a Pillow + numpy script (bench/variants_pillow.py)
#   with one process per processor.
# WIDTHxHEIGHT (1920x1080, 3840x2160): the photos resized, half JPEG, half PNG
#   (bench/make_corpus.sh), measured on the JPEGs alone, the PNGs alone and
#   both mixed. The region floor (bench/region_floor.c: only the rows and
#   columns shown decoded, on one processor), dusk-batch on one worker and on
#   all processors, and the same job with libvips (bench/variants_vips.c, a
#   thread per processor) on one processor and on all. The libvips files must
#   equal dusk-batch's byte for byte, or the run fails.
#
#   bench/batch_throughput.sh [BUILD_DIR]        (default build/release)
#
# BUILD_DIR gives app/dusk-batch (and bench/batch_floor for copies); the
# region floor and the libvips program are compiled here with cc.
# Environment: CORPORA (default "copies 1920x1080 3840x2160"), KINDS (of the
# sized corpora, default "jpeg png mixed"), NAMES (size of copies, default
# 240), SIZED_NAMES (pictures per sized corpus, default 60), REPS (default 5;
# all corpora at REPS=3 take about 11 minutes), ONE_CPU (the processor of the
# one-worker cases, default 0), EIGHT_CPUS (default 0-7), SCRATCH (a folder to
# use and keep, where the sized corpora are made once; default a new one under
# TMPDIR, removed at the end).
#
# Needs: /usr/bin/time (Debian: time), taskset (util-linux), cc and
# pkg-config; for the sized corpora libvips, libjpeg-turbo's libjpeg, libspng
# (libvips-dev, libjpeg62-turbo-dev, libspng-dev) and python3 with Pillow and
# numpy (python3-pil, python3-numpy); for copies ImageMagick 6 (imagemagick)
# and Pillow with numpy. `scripts/install-deps.sh bench` installs them all. A
# case whose tool is missing is skipped with a note.
set -euo pipefail

me=$(basename "$0")
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
corpora=${CORPORA:-copies 1920x1080 3840x2160}
kinds=${KINDS:-jpeg png mixed}
names=${NAMES:-240}
sized_names=${SIZED_NAMES:-60}
reps=${REPS:-5}
one_cpu=${ONE_CPU:-0}
eight_cpus=${EIGHT_CPUS:-0-7}
batch=$build/app/dusk-batch
floor=$build/bench/batch_floor
cpus=$(nproc)
suffixes=(_昼.bmp _夕.bmp _夜.bmp)

note() { printf '%s: %s\n' "$me" "$*" >&2; }
die() {
  note "$*"
  exit 1
}

for tool in /usr/bin/time taskset; do
  command -v "$tool" >/dev/null || die "needs $tool (Debian: time, util-linux)"
done
wants_copies=0
wants_sized=0
for corpus in $corpora; do
  case $corpus in
    copies) wants_copies=1 ;;
    [0-9]*x[0-9]*) wants_sized=1 ;;
    *) die "unknown corpus $corpus (copies or WIDTHxHEIGHT)" ;;
  esac
done
for kind in $kinds; do
  [[ $kind == jpeg || $kind == png || $kind == mixed ]] || die "unknown kind $kind (jpeg, png, mixed)"
done
programs=("$batch")
((wants_copies)) && programs+=("$floor")
for program in "${programs[@]}"; do
  [[ -x $program ]] || die "needs $program: build with 'cmake --preset release && cmake --build build/release'"
done

if [[ -n ${SCRATCH:-} ]]; then
  work=$(mkdir -p "$SCRATCH" && cd "$SCRATCH" && pwd)
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/dusk_throughput.XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/bin"

# The versioned name: a `convert` earlier on PATH need not be ImageMagick's.
magick=""
python=""
if ((wants_copies)); then
  for candidate in convert-im6.q16 convert-im6 magick; do
    if command -v "$candidate" >/dev/null; then magick=$(command -v "$candidate"); break; fi
  done
  [[ -n $magick ]] || note "no ImageMagick 6 (Debian: imagemagick): its case is skipped"
  for candidate in python3 /usr/bin/python3; do
    if "$candidate" -c 'import PIL, numpy' 2>/dev/null; then python=$(command -v "$candidate"); break; fi
  done
  [[ -n $python ]] || note "no python3 with Pillow and numpy (Debian: python3-pil python3-numpy): its case is skipped"
fi

# The sized corpora's own programs, compiled as their users would.
vips=""
region_floor=""
if ((wants_sized)); then
  if pkg-config --exists vips; then
    vips=$work/bin/variants_vips
    # shellcheck disable=SC2046
    cc -O2 "$root/bench/variants_vips.c" $(pkg-config --cflags --libs vips) -lpthread -o "$vips"
  else
    note "no libvips (Debian: libvips-dev): its cases are skipped"
  fi
  if pkg-config --exists libjpeg spng && [[ -f /usr/include/jpeglib.h ]]; then
    region_floor=$work/bin/region_floor
    # shellcheck disable=SC2046
    cc -O2 "$root/bench/region_floor.c" $(pkg-config --cflags --libs libjpeg spng) -o "$region_floor"
  else
    note "no libjpeg and libspng (Debian: libjpeg62-turbo-dev libspng-dev): the region floor is skipped"
  fi
fi

# The folder of copies, its pictures and back.lst, in dir; its names in list.
make_copies() {
  dir=$work/copies
  rm -rf "$dir"
  mkdir -p "$dir"
  # Pictures of every kind the batch tool reads. Left out are the bitmap forms
  # Pillow decodes by rules of its own (16-bit widening, 32-bit fields with an
  # unusual mask, run-length pictures that skip pixels), so that its outputs
  # can equal the batch tool's byte for byte.
  local pictures=() f i name
  for f in "$root"/examples/*.{bmp,jpg,png,gif} "$root"/../shared/testdata/photos/* \
           "$root"/../shared/testdata/bmpsuite/g/*.bmp; do
    case $(basename "$f") in
      rgb16*.bmp | rgb32bf.bmp | pal4rle.bmp) continue ;;
    esac
    [[ -f $f ]] && pictures+=("$f")
  done
  ((${#pictures[@]} > 0)) || die "no pictures found under examples/ and ../shared/testdata/"
  list=()
  for ((i = 0; i < names; i++)); do
    f=${pictures[i % ${#pictures[@]}]}
    name=$(printf 'n%04d-%s' "$i" "$(basename "$f")")
    cp "$f" "$dir/$name"
    list+=("$name")
  done
  printf '%s\n' "${list[@]}" >"$dir/back.lst"
  about="$names names of ${#pictures[@]} pictures"
}

# A sized corpus's pictures of one kind, linked into a folder of their own.
make_sized() {
  local size=$1 kind=$2 pattern f
  "$root/bench/make_corpus.sh" "$work/corpora" "$sized_names" "$size"
  case $kind in
    jpeg) pattern='*.jpg' ;;
    png) pattern='*.png' ;;
    mixed) pattern='*.[jp][pn]g' ;;
  esac
  dir=$work/$size-$kind
  rm -rf "$dir"
  mkdir -p "$dir"
  list=()
  for f in "$work/corpora/$size"/$pattern; do
    ln "$f" "$dir/" 2>/dev/null || cp "$f" "$dir/"
    list+=("$(basename "$f")")
  done
  printf '%s\n' "${list[@]}" >"$dir/back.lst"
  about="${#list[@]} names, $kind, $size"
}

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

# The command of a case, in cmd.
case_command() {
  case $1 in
    floor) cmd=(taskset -c "$one_cpu" "$floor") ;;
    region-floor) cmd=(taskset -c "$one_cpu" "$region_floor") ;;
    dusk-1) cmd=(taskset -c "$one_cpu" "$batch") ;;
    dusk-8) cmd=(taskset -c "$eight_cpus" "$batch") ;;
    dusk-all) cmd=("$batch") ;;
    vips-1) cmd=(taskset -c "$one_cpu" "$vips") ;;
    vips-all) cmd=("$vips") ;;
    imagemagick) cmd=(xargs -a back.lst -n 1 -P "$cpus" sh "$work/magick_job.sh") ;;
    pillow) cmd=("$python" "$root/bench/variants_pillow.py") ;;
  esac
}

clean_outputs() { rm -f -- *"${suffixes[0]}" *"${suffixes[1]}" *"${suffixes[2]}"; }

# How the outputs compare with the reference (dusk-batch on one worker, the
# one-by-one order): files equal byte for byte (their count in identical),
# and files whose pixel bytes (after the 54-byte header) are equal.
compare_outputs() {
  local pixels=0 total=0 name suffix out
  identical=0
  for name in "${list[@]}"; do
    for suffix in "${suffixes[@]}"; do
      out=${name%%.*}$suffix
      total=$((total + 1))
      if cmp -s "$out" "$reference/$out"; then
        identical=$((identical + 1))
        pixels=$((pixels + 1))
      elif cmp -s -i 54 "$out" "$reference/$out"; then
        pixels=$((pixels + 1))
      fi
    done
  done
  compared="$identical/$total identical, $pixels/$total same pixels"
}

median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# One timed run of case c in the current folder, its figures added to the
# case's lists.
declare -A wall cpu rss checked mw mc mr
run_case() {
  local set=$1 c=$2 r=$3 status=0 start end seconds user sys kb
  clean_outputs
  sync
  case_command "$c"
  start=$(date +%s%N)
  /usr/bin/time -f '%U %S %M' -o "$work/time.txt" "${cmd[@]}" || status=$?
  end=$(date +%s%N)
  ((status == 0)) || note "$set repetition $r $c: exit status $status"
  # The figures are the last line; a failed command's status comes before.
  read -r user sys kb < <(tail -n 1 "$work/time.txt")
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
  wall[$c]+="$seconds "
  cpu[$c]+="$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }') "
  rss[$c]+="$(awk -v k="$kb" 'BEGIN { printf "%.1f", k / 1024 }') "
  note "$set repetition $r $c: wall $seconds s"
}

# After the first repetition of case c: dusk-1's files become the reference,
# the others are compared with it, and the libvips files must equal it.
check_case() {
  local set=$1 c=$2
  if [[ $c == dusk-1 ]]; then
    cp -- *"${suffixes[0]}" *"${suffixes[1]}" *"${suffixes[2]}" "$reference/"
  elif [[ $c != floor ]]; then
    compare_outputs
    checked[$c]=$compared
    if [[ $c == vips-* ]] && ((identical != ${#list[@]} * 3)); then
      die "$set: the files of $c differ from dusk-batch's ($compared); kept in $dir"
    fi
  fi
}

# Runs the cases (dusk-1 first, so that its files are the reference when the
# others are compared) in dir, REPS times; the medians land in mw, mc, mr.
measure() {
  local set=$1 c i n r
  shift
  local cases=("$@")
  wall=() cpu=() rss=() checked=() mw=() mc=() mr=()
  reference=$work/reference
  rm -rf "$reference"
  mkdir -p "$reference"
  cd "$dir"
  load_before=$(cut -d' ' -f1-3 /proc/loadavg)
  n=${#cases[@]}
  for ((r = 1; r <= reps; r++)); do
    # Each repetition starts with another case, so that no case always follows
    # the same one (the kernel is still freeing the previous case's files).
    for ((i = 0; i < n; i++)); do
      c=${cases[(i + r - 1) % n]}
      run_case "$set" "$c" "$r"
      ((r == 1)) && check_case "$set" "$c"
    done
  done
  clean_outputs
  load_after=$(cut -d' ' -f1-3 /proc/loadavg)
  cd "$work"
  for c in "${cases[@]}"; do
    mw[$c]=$(median "${wall[$c]}")
    mc[$c]=$(median "${cpu[$c]}")
    mr[$c]=$(median "${rss[$c]}")
  done
}

table() {
  local set=$1 c
  shift
  printf '\n== %s: %s, %d repetitions, medians\n' "$set" "$about" "$reps"
  printf 'load average before %s, after %s\n\n' "$load_before" "$load_after"
  printf '%-13s %9s %9s %12s  %s\n' case "wall s" "cpu s" "peak RSS MB" "outputs against dusk-batch on one worker"
  for c in "$@"; do
    printf '%-13s %9.3f %9.2f %12.1f  %s\n' "$c" "${mw[$c]}" "${mc[$c]}" "${mr[$c]}" "${checked[$c]:-}"
  done
  printf '\n'
}

target() { awk -v v="$2" -v t="$3" -v op="$4" -v what="$1" 'BEGIN {
  ok = (op == "<=") ? v <= t : v >= t
  printf "%-44s %8s  (target %s %s: %s)\n", what, v, op, t, ok ? "met" : "missed" }'; }

run_copies() {
  local cases=(dusk-1 floor)
  ((cpus >= 8)) && cases+=(dusk-8)
  cases+=(dusk-all)
  [[ -n $magick ]] && cases+=(imagemagick)
  [[ -n $python ]] && cases+=(pillow)
  make_copies
  measure copies "${cases[@]}"
  table copies "${cases[@]}"
  printf '(Peak RSS of imagemagick and pillow is that of their largest single process.)\n\n'
  target "one worker / floor, wall" "$(ratio "${mw[dusk-1]}" "${mw[floor]}")" 1.25 "<="
  [[ -n ${mw[dusk-8]:-} ]] && target "one worker / 8 workers, wall" "$(ratio "${mw[dusk-1]}" "${mw[dusk-8]}")" 6 ">="
  [[ -n ${mw[pillow]:-} ]] && target "pillow / all processors, wall" "$(ratio "${mw[pillow]}" "${mw[dusk-all]}")" 8 ">="
  [[ -n ${mw[imagemagick]:-} ]] && target "imagemagick / all processors, wall" "$(ratio "${mw[imagemagick]}" "${mw[dusk-all]}")" 15 ">="
  target "peak RSS on all processors, MB" "${mr[dusk-all]}" "$((16 + 8 * cpus))" "<="
}

# A ratio of two medians, or - when a case was skipped.
ratio_of() { [[ -n ${mw[$1]:-} && -n ${mw[$2]:-} ]] && ratio "${mw[$1]}" "${mw[$2]}" || printf -- -; }

# One line per sized set for the closing summary.
summary=()
run_sized() {
  local size=$1 kind=$2 set=$1-$2 cases=(dusk-1 dusk-all) c line
  [[ -n $region_floor ]] && cases+=(region-floor)
  [[ -n $vips ]] && cases+=(vips-1 vips-all)
  make_sized "$size" "$kind"
  measure "$set" "${cases[@]}"
  table "$set" "${cases[@]}"
  printf '%-44s %8s\n' "one worker / region floor, wall" "$(ratio_of dusk-1 region-floor)"
  printf '%-44s %8s\n' "vips one core / dusk one worker, wall" "$(ratio_of vips-1 dusk-1)"
  printf '%-44s %8s\n' "vips / dusk on all processors, wall" "$(ratio_of vips-all dusk-all)"
  line=$(printf '%-16s' "$set")
  for c in region-floor dusk-1 dusk-all vips-1 vips-all; do line+=$(printf ' %8s' "${mw[$c]:--}"); done
  line+=$(printf ' %9s %8s %8s' "$(ratio_of dusk-1 region-floor)" "$(ratio_of vips-1 dusk-1)" \
    "$(ratio_of vips-all dusk-all)")
  summary+=("$line  load $load_before / $load_after")
}

printf '%d processors (%s); %s\n' "$cpus" \
  "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')" "$batch"
for corpus in $corpora; do
  if [[ $corpus == copies ]]; then
    run_copies
  else
    for kind in $kinds; do run_sized "$corpus" "$kind"; done
  fi
done
if ((${#summary[@]} > 0)); then
  printf '\n== medians of wall seconds, and their ratios\n'
  printf '%-16s %8s %8s %8s %8s %8s %9s %8s %8s\n' set floor dusk-1 dusk-all vips-1 vips-all \
    dusk1/flr vips/d-1 vips/d-a
  printf '%s\n' "${summary[@]}"
fi
