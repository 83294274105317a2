#!/usr/bin/env bash
# Makes the picture corpora of bench/batch_throughput.sh from the still photos
# of shared/testdata/photos: for each size asked for, a folder DEST/WxH of
# COUNT pictures resized with Pillow, every other one a JPEG (quality 90,
# 4:2:0, baseline) and the others PNGs (compression level 6). Name k shows
# photo k / 2 mod P (P photos), covering the size and then shifted and
# mirrored by how often that photo came round before, so that the pictures
# differ. The same inputs give the same files; a folder whose stamp matches
# is kept as it is.
#
#   bench/make_corpus.sh DEST [COUNT] [SIZE...]   (default 60, 1920x1080 3840x2160)
#
# Environment: PHOTOS (default ../shared/testdata/photos beside the checkout),
# JOBS (processes encoding, default 4). Needs python3 with Pillow and numpy
# (Debian: python3-pil, python3-numpy).
set -euo pipefail

me=$(basename "$0")
die() {
  printf '%s: %s\n' "$me" "$*" >&2
  exit 1
}

(($# >= 1)) || die "usage: $me DEST [COUNT] [SIZE...]"
root=$(cd "$(dirname "$0")/.." && pwd)
dest=$1
count=${2:-60}
shift $(($# >= 2 ? 2 : 1))
sizes=("$@")
((${#sizes[@]} > 0)) || sizes=(1920x1080 3840x2160)
photos=${PHOTOS:-$root/../shared/testdata/photos}
jobs=${JOBS:-4}
[[ -d $photos ]] || die "no photos folder $photos"
case $(realpath -m "$dest")/ in
  "$root"/*) die "the corpus belongs in a scratch folder, not in the checkout" ;;
esac

python=""
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import PIL, numpy' 2>/dev/null; then python=$candidate; break; fi
done
[[ -n $python ]] || die "needs python3 with Pillow and numpy (Debian: python3-pil python3-numpy)"

for size in "${sizes[@]}"; do
  [[ $size =~ ^[0-9]+x[0-9]+$ ]] || die "size $size is not WIDTHxHEIGHT"
  folder=$dest/$size
  stamp="$count $size $("$python" -c 'import PIL; print(PIL.__version__)') $(sha1sum <"$0" | cut -c1-12)"
  [[ -f $folder/.stamp && $(<"$folder/.stamp") == "$stamp" ]] && continue
  rm -rf "$folder"
  mkdir -p "$folder"
  "$python" - "$photos" "$folder" "$count" "$size" "$jobs" <<'EOF'
import os
import sys
from multiprocessing import Pool

import numpy as np
from PIL import Image

photos, folder, count, size, jobs = sys.argv[1:]
width, height = (int(v) for v in size.split("x"))


def stills():
    """The photos' first frames in RGB, in name order."""
    out = []
    for name in sorted(os.listdir(photos)):
        try:
            with Image.open(os.path.join(photos, name)) as picture:
                picture.seek(0)
                out.append(picture.convert("RGB"))
        except (OSError, ValueError):
            continue
    return out


STILLS = stills()


def covering(picture):
    """The picture cut to the target's shape around its centre, resized to it."""
    scale = max(width / picture.width, height / picture.height)
    w, h = min(width / scale, picture.width), min(height / scale, picture.height)
    left, top = (picture.width - w) / 2, (picture.height - h) / 2
    return picture.resize((width, height), Image.LANCZOS, box=(left, top, left + w, top + h))


def make(k):
    turn, photo = divmod(k // 2, len(STILLS))
    pixels = np.roll(np.asarray(covering(STILLS[photo])), turn * 97, axis=1)
    if turn % 2:
        pixels = pixels[:, ::-1]
    picture = Image.fromarray(np.ascontiguousarray(pixels))
    stem = os.path.join(folder, f"p{k:03d}")
    if k % 2 == 0:
        picture.save(stem + ".jpg", quality=90, subsampling=2, progressive=False, optimize=False)
    else:
        picture.save(stem + ".png", compress_level=6)


if not STILLS:
    sys.exit("no photo Pillow reads in " + photos)
with Pool(int(jobs)) as pool:
    pool.map(make, range(int(count)))
EOF
  printf '%s\n' "$stamp" >"$folder/.stamp"
  printf '%s: %s: %d pictures\n' "$me" "$folder" "$count" >&2
done
