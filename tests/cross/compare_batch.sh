#!/usr/bin/env bash
# The batch tool of the Linux build and of the Windows build (under Wine), run
# on copies of one folder. Bitmap files, the own format (raw and LZSS) and an
# archive member must give byte-identical outputs; the picture kind's outputs
# (the picture libraries on Linux, the system's loader on Windows) are
# compared pixel by pixel, their differences reported and held to the largest
# one docs/windows.md states: none for the examples; for JPEGs with subsampled chroma
# (4:2:0, 4:2:2) and bit fields narrower than 4 bits, which the system widens
# otherwise, the figures measured on the pictures in pictures/.
# usage: compare_batch.sh LINUX_TOOL WINDOWS_TOOL WINE_RUN WINE_PREFIX EXAMPLES
set -euo pipefail
linux_tool=$1 windows_tool=$2 wine_run=$3 prefix=$4 examples=$5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
input=$work/input
mkdir -p "$input/pack"
cp "$examples"/*.bmp "$examples"/*.jpg "$examples"/*.png "$examples"/*.gif "$input/"
cp "$(dirname "$0")"/pictures/* "$input/"

# A 3 x 2 own-format picture, raw and as an LZSS stream of literals only
# (a flag byte 0xFF before every 8 bytes), and a plain archive pack.dat whose
# member inner.bmp stands for pack\inner.bmp.
perl -e '
  my @px = (0xFF102030, 0x80FFFFFF, 0x00000000, 0x7F405060, 0xFFFF0000, 0x0100FF00);
  my $pixels = pack("V*", @px);
  open(my $raw, ">", "$ARGV[0]/own.kbi") or die;
  binmode $raw;
  print $raw pack("a4V5", "KBI1", 3, 2, 0, length $pixels, 0), $pixels;
  my $lzss = "";
  for (my $i = 0; $i < length $pixels; $i += 8) { $lzss .= "\xFF" . substr($pixels, $i, 8); }
  open(my $z, ">", "$ARGV[0]/ownz.kbi") or die;
  binmode $z;
  print $z pack("a4V5", "KBI1", 3, 2, 1, length $pixels, length $lzss), $lzss;
  open(my $in, "<", "$ARGV[0]/rgb24.bmp") or die;
  binmode $in;
  local $/;
  my $member = <$in>;
  open(my $dat, ">", "$ARGV[0]/pack.dat") or die;
  binmode $dat;
  print $dat "kobupack", pack("V", 1), pack("a32VV", "inner.bmp", 52, length $member), $member;
' "$input"
exact=(rgb24 pal8 own ownz pack/inner missing)
# stem:largest difference of a channel level after the tint
pictures=(rocket:0 chelsea:0 no_time_for_that_tiny:0 coffee_420:6 coffee_422:4
          rgb16-231:27 rgb16-3103:2 rgba16-1924:26)
printf '%s\n' rgb24.bmp pal8.bmp own.kbi ownz.kbi 'pack\inner.bmp' missing.bmp \
  rocket.jpg chelsea.png no_time_for_that_tiny.gif coffee_420.jpg coffee_422.jpg \
  rgb16-231.bmp rgb16-3103.bmp rgba16-1924.bmp >"$input/back.lst"

cp -r "$input" "$work/linux"
cp -r "$input" "$work/windows"
(cd "$work/linux" && LC_ALL=C.UTF-8 "$linux_tool")
# Code page 932 under a UTF-8 locale: the Windows names reach the disk as the
# same UTF-8 names the Linux build writes.
mkdir "$work/locale"
localedef --no-warnings=ascii -f UTF-8 -i ja_JP "$work/locale/ja_JP.UTF-8" >/dev/null 2>&1 ||
  { echo "cannot build a ja_JP.UTF-8 locale" >&2; exit 1; }
(cd "$work/windows" && LOCPATH=$work/locale LC_ALL=ja_JP.UTF-8 "$wine_run" "$prefix" "$windows_tool")

failed=0
stems=("${exact[@]}" "${pictures[@]%%:*}")
for stem in "${stems[@]}"; do
  for suffix in 昼 夕 夜; do
    name=${stem}_$suffix.bmp
    for side in linux windows; do
      if [ ! -f "$work/$side/$name" ]; then echo "$side wrote no $name"; failed=1; fi
    done
  done
done
[ "$failed" -eq 0 ] || exit 1

# Every picture but the missing one was loaded on both sides: its day variant
# is not all black.
for stem in "${stems[@]}"; do
  [ "$stem" = missing ] && continue
  for side in linux windows; do
    perl -e 'local $/; my $x = <STDIN>; exit(substr($x, 54) =~ /[^\0]/ ? 0 : 1)' \
      <"$work/$side/${stem}_昼.bmp" || { echo "$stem was not loaded on $side"; failed=1; }
  done
done

for stem in "${exact[@]}"; do
  for suffix in 昼 夕 夜; do
    name=${stem}_$suffix.bmp
    cmp -s "$work/linux/$name" "$work/windows/$name" || { echo "$name differs"; failed=1; }
  done
done

# Pixels of the picture kind's outputs: how many differ, and by how much.
for entry in "${pictures[@]}"; do
  stem=${entry%%:*} largest=${entry#*:}
  for suffix in 昼 夕 夜; do
    name=${stem}_$suffix.bmp
    perl -e '
      local $/;
      open(my $a, "<", $ARGV[0]) or die; binmode $a; my $x = <$a>;
      open(my $b, "<", $ARGV[1]) or die; binmode $b; my $y = <$b>;
      my ($differ, $max) = (0, 0);
      for (my $i = 54; $i + 3 <= length $x; $i += 3) {
        my $d = 0;
        for my $c (0 .. 2) {
          my $e = abs(ord(substr($x, $i + $c, 1)) - ord(substr($y, $i + $c, 1)));
          $d = $e if $e > $d;
        }
        ++$differ if $d;
        $max = $d if $d > $max;
      }
      printf "%s: %d of %d pixels differ, by at most %d (allowed: %d)\n",
        $ARGV[2], $differ, (length($x) - 54) / 3, $max, $ARGV[3];
      exit($max > $ARGV[3] ? 1 : 0);
    ' "$work/linux/$name" "$work/windows/$name" "$name" "$largest" || failed=1
  done
done
exit "$failed"
