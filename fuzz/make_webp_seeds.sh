#!/bin/sh
# Writes the seed corpus of webp_fuzzer with libwebp's own encoders: a
# lossless and a lossy picture with alpha, an opaque lossy one and a
# two-frame animation. Run from the repository's root.
set -eu
out=fuzz/corpus/webp_fuzzer
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat > "$tmp/seeds.c" <<'C'
#include <stdio.h>
#include <stdlib.h>
#include <webp/encode.h>
#include <webp/mux.h>

static void Save(const char* dir, const char* name, const uint8_t* bytes, size_t size) {
  char path[512];
  snprintf(path, sizeof path, "%s/%s", dir, name);
  FILE* f = fopen(path, "wb");
  if (f == NULL || fwrite(bytes, 1, size, f) != size || fclose(f) != 0) exit(1);
}

int main(int argc, char** argv) {
  enum { W = 13, H = 9 };
  uint8_t rgba[W * H * 4], opaque[W * H * 4];
  for (int i = 0; i < W * H; ++i) {
    rgba[4 * i] = (uint8_t)(i * 7), rgba[4 * i + 1] = (uint8_t)(i * 3), rgba[4 * i + 2] = (uint8_t)i;
    rgba[4 * i + 3] = (uint8_t)(i % 3 == 0 ? 0 : i % 3 == 1 ? 128 : 255);
    for (int c = 0; c < 3; ++c) opaque[4 * i + c] = rgba[4 * i + c];
    opaque[4 * i + 3] = 255;
  }
  uint8_t* out = NULL;
  size_t size = WebPEncodeLosslessRGBA(rgba, W, H, W * 4, &out);
  Save(argv[1], "lossless_alpha", out, size);
  WebPFree(out);
  size = WebPEncodeRGBA(rgba, W, H, W * 4, 50, &out);
  Save(argv[1], "lossy_alpha", out, size);
  WebPFree(out);
  size = WebPEncodeRGBA(opaque, W, H, W * 4, 50, &out);
  Save(argv[1], "lossy", out, size);
  WebPFree(out);

  WebPAnimEncoderOptions options;
  WebPConfig config;
  if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config)) return 1;
  config.lossless = 1;
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(W, H, &options);
  const uint8_t* frames[] = {rgba, opaque};
  for (int n = 0; n < 2; ++n) {
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) return 1;
    picture.use_argb = 1, picture.width = W, picture.height = H;
    if (!WebPPictureImportRGBA(&picture, frames[n], W * 4) ||
        !WebPAnimEncoderAdd(encoder, &picture, n * 100, &config)) {
      return 1;
    }
    WebPPictureFree(&picture);
  }
  WebPData data;
  WebPDataInit(&data);
  if (!WebPAnimEncoderAdd(encoder, NULL, 200, NULL) || !WebPAnimEncoderAssemble(encoder, &data)) {
    return 1;
  }
  Save(argv[1], "animated", data.bytes, data.size);
  WebPDataClear(&data);
  WebPAnimEncoderDelete(encoder);
  return 0;
}
C
cc -o "$tmp/seeds" "$tmp/seeds.c" $(pkg-config --cflags --libs libwebpmux libwebp)
mkdir -p "$out"
"$tmp/seeds" "$out"
