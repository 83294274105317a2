#!/bin/sh
# Writes CMYK and YCCK JPEG seeds with libjpeg's own encoder into the
# corpora of picture_fuzzer, picture_sniff_fuzzer and region_fuzzer (after
# the region's 8 bytes, columns 3 to 30 of rows 2 to 15): CMYK with and
# without an Adobe marker, YCCK, and a progressive YCCK file. Run from the
# repository's root.
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat > "$tmp/seeds.c" <<'C'
#include <stdio.h>
#include <stdlib.h>
#include <jpeglib.h>

static void Write(const char* dir, const char* name, J_COLOR_SPACE space, int adobe,
                  int progressive) {
  enum { W = 37, H = 19 };
  unsigned char cmyk[W * H * 4];
  for (int i = 0; i < W * H; ++i) {
    for (int c = 0; c < 4; ++c) cmyk[4 * i + c] = (unsigned char)(i * (c + 3) + c * 60);
  }
  struct jpeg_compress_struct info;
  struct jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = NULL;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = W, info.image_height = H;
  info.input_components = 4, info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, space);
  jpeg_set_quality(&info, 90, TRUE);
  info.write_Adobe_marker = adobe;
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < H) {
    JSAMPROW row = cmyk + info.next_scanline * W * 4;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  char path[512];
  snprintf(path, sizeof path, "%s/%s", dir, name);
  FILE* f = fopen(path, "wb");
  if (f == NULL || fwrite(buffer, 1, size, f) != size || fclose(f) != 0) exit(1);
  free(buffer);
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    Write(argv[i], "jpeg_cmyk_adobe", JCS_CMYK, 1, 0);
    Write(argv[i], "jpeg_cmyk_plain", JCS_CMYK, 0, 0);
    Write(argv[i], "jpeg_ycck_adobe", JCS_YCCK, 1, 0);
    Write(argv[i], "jpeg_ycck_progressive", JCS_YCCK, 1, 1);
  }
  return 0;
}
C
cc -o "$tmp/seeds" "$tmp/seeds.c" $(pkg-config --cflags --libs libjpeg)
"$tmp/seeds" fuzz/corpus/picture_fuzzer fuzz/corpus/picture_sniff_fuzzer
for seed in fuzz/corpus/picture_fuzzer/jpeg_cmyk_* fuzz/corpus/picture_fuzzer/jpeg_ycck_*; do
  { printf '\003\000\002\000\036\000\017\000'; cat "$seed"; } \
    > "fuzz/corpus/region_fuzzer/$(basename "$seed")"
done
