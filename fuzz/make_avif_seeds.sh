#!/bin/sh
# Writes the seed corpus of avif_fuzzer with libavif's own encoder: an
# 8-bit lossless picture with alpha, a 10-bit lossy 4:2:0 one, an opaque
# 4:0:0 gray one and a two-frame sequence; and the first two, prefixed as
# their fuzzers read them, for the region and memory-load corpora. Run from
# the repository's root.
set -eu
out=fuzz/corpus
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat > "$tmp/seeds.c" <<'C'
#include <avif/avif.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { W = 13, H = 9 };

static void Save(const char* dir, const char* name, const avifRWData* file) {
  char path[512];
  snprintf(path, sizeof path, "%s/%s", dir, name);
  FILE* f = fopen(path, "wb");
  if (f == NULL || fwrite(file->data, 1, file->size, f) != file->size || fclose(f) != 0) exit(1);
}

/* Every plane of depth bits filled from a ramp that differs per plane. */
static avifImage* Picture(int depth, avifPixelFormat format, int alpha, int seed) {
  avifImage* image = avifImageCreate(W, H, depth, format);
  image->matrixCoefficients = format == AVIF_PIXEL_FORMAT_YUV444 ? AVIF_MATRIX_COEFFICIENTS_IDENTITY
                                                                 : AVIF_MATRIX_COEFFICIENTS_BT601;
  image->yuvRange = AVIF_RANGE_FULL;
  avifImageAllocatePlanes(image, alpha ? AVIF_PLANES_ALL : AVIF_PLANES_YUV);
  const int max = (1 << depth) - 1;
  for (int plane = 0; plane < 4; ++plane) {
    uint8_t* p = plane < 3 ? image->yuvPlanes[plane] : image->alphaPlane;
    const uint32_t rowBytes = plane < 3 ? image->yuvRowBytes[plane] : image->alphaRowBytes;
    const int half = plane == 1 || plane == 2 ? format == AVIF_PIXEL_FORMAT_YUV420 : 0;
    const int w = (W + half) >> half, h = (H + half) >> half;
    if (p == NULL) continue;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int v = plane == 3 ? (x == 0 ? 0 : x == 1 ? max / 2 : max)
                                 : ((x * 29 + y * 7 + plane * 50 + seed) * (max / 255 + 1)) % (max + 1);
        if (depth == 8) p[y * rowBytes + x] = (uint8_t)v;
        else memcpy(p + y * rowBytes + 2 * x, &(uint16_t){(uint16_t)v}, 2);
      }
  }
  return image;
}

static avifEncoder* Encoder(int quantizer) {
  avifEncoder* encoder = avifEncoderCreate();
  encoder->minQuantizer = encoder->maxQuantizer = quantizer;
  encoder->minQuantizerAlpha = encoder->maxQuantizerAlpha = quantizer;
  encoder->speed = AVIF_SPEED_FASTEST;
  encoder->timescale = 10;
  return encoder;
}

static void Still(const char* dir, const char* name, avifImage* image, int quantizer) {
  avifEncoder* encoder = Encoder(quantizer);
  avifRWData file = AVIF_DATA_EMPTY;
  if (avifEncoderWrite(encoder, image, &file) != AVIF_RESULT_OK) exit(1);
  Save(dir, name, &file);
  avifRWDataFree(&file);
  avifEncoderDestroy(encoder);
  avifImageDestroy(image);
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  Still(argv[1], "lossless_alpha", Picture(8, AVIF_PIXEL_FORMAT_YUV444, 1, 0), AVIF_QUANTIZER_LOSSLESS);
  Still(argv[1], "lossy_10_bit_420_alpha", Picture(10, AVIF_PIXEL_FORMAT_YUV420, 1, 1), 40);
  Still(argv[1], "gray", Picture(8, AVIF_PIXEL_FORMAT_YUV400, 0, 2), 20);
  avifEncoder* encoder = Encoder(30);
  avifImage* first = Picture(8, AVIF_PIXEL_FORMAT_YUV420, 1, 3);
  avifImage* second = Picture(8, AVIF_PIXEL_FORMAT_YUV420, 1, 4);
  avifRWData file = AVIF_DATA_EMPTY;
  if (avifEncoderAddImage(encoder, first, 1, 0) != AVIF_RESULT_OK ||
      avifEncoderAddImage(encoder, second, 1, 0) != AVIF_RESULT_OK ||
      avifEncoderFinish(encoder, &file) != AVIF_RESULT_OK) {
    return 1;
  }
  Save(argv[1], "sequence", &file);
  avifRWDataFree(&file);
  avifEncoderDestroy(encoder);
  avifImageDestroy(first);
  avifImageDestroy(second);
  return 0;
}
C
cc -o "$tmp/seeds" "$tmp/seeds.c" $(pkg-config --cflags --libs libavif)
mkdir -p "$out/avif_fuzzer"
"$tmp/seeds" "$out/avif_fuzzer"
for seed in lossless_alpha lossy_10_bit_420_alpha; do
  # The memory-load fuzzer's first byte picks a picture name; the region
  # fuzzer's first 8 bytes are the rectangle (0, 0)-(16, 16).
  { printf '\002'; cat "$out/avif_fuzzer/$seed"; } > "$out/load_from_memory_fuzzer/avif_$seed"
  { printf '\000\000\000\000\020\000\020\000'; cat "$out/avif_fuzzer/$seed"; } \
    > "$out/region_fuzzer/avif_$seed"
done
