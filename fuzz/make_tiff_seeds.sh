#!/bin/sh
# Writes the seed corpus of tiff_fuzzer with libtiff's own writer (through
# tests/support/tiff_writer.h): each colour model, depths from 1 to 16
# bits, strips and tiles, interleaved and separate planes, every
# compression the decoder is tested with, both byte orders, BigTIFF and
# two pages. Run from the repository's root.
set -eu
out=fuzz/corpus/tiff_fuzzer
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat > "$tmp/seeds.cpp" <<'CPP'
#include "tests/support/tiff_writer.h"

using dusk::testing::TiffPage;

static TiffPage Page(std::uint16_t photometric, std::uint16_t bits, std::uint16_t samples,
                     std::uint16_t compression) {
  TiffPage p;
  p.photometric = photometric, p.bits = bits, p.samples = samples, p.compression = compression;
  p.width = 9, p.height = 7;
  p.stripRows = 16;
  const std::uint32_t max = (1u << bits) - 1;
  for (int i = 0; i < p.width * p.height * samples; ++i) p.values.push_back((i * 2654435761u >> 9) & max);
  if (photometric == PHOTOMETRIC_PALETTE)
    for (int i = 0; i < 3 << bits; ++i) p.colormap.push_back(std::uint16_t(i * 4099));
  return p;
}

int main(int argc, char** argv) {
  const std::filesystem::path dir = argv[1];
  TiffPage planes = Page(PHOTOMETRIC_RGB, 16, 4, COMPRESSION_ADOBE_DEFLATE);
  planes.separate = true;
  TiffPage tiles = Page(PHOTOMETRIC_PALETTE, 4, 1, COMPRESSION_PACKBITS);
  tiles.tileSide = 16;
  TiffPage premultiplied = Page(PHOTOMETRIC_RGB, 8, 4, COMPRESSION_NONE);
  premultiplied.extra = EXTRASAMPLE_ASSOCALPHA;
  TiffPage gray16 = Page(PHOTOMETRIC_MINISBLACK, 16, 1, COMPRESSION_LZW);
  gray16.tileSide = 16;
  const struct {
    const char* name;
    std::vector<TiffPage> pages;
    const char* mode;
  } seeds[] = {
      {"rgb8_lzw", {Page(PHOTOMETRIC_RGB, 8, 3, COMPRESSION_LZW)}, "w"},
      {"rgba16_deflate_planes", {planes}, "w"},
      {"rgba8_premultiplied", {premultiplied}, "wb"},
      {"gray1_min_is_white", {Page(PHOTOMETRIC_MINISWHITE, 1, 1, COMPRESSION_PACKBITS)}, "w"},
      {"gray16_lzw_tiles_bigtiff", {gray16}, "w8"},
      {"palette4_packbits_tiles", {tiles}, "w"},
      {"cmyk8", {Page(PHOTOMETRIC_SEPARATED, 8, 4, COMPRESSION_NONE)}, "w"},
      {"jpeg_ycbcr", {Page(PHOTOMETRIC_YCBCR, 8, 3, COMPRESSION_JPEG)}, "w"},
      {"two_pages", {Page(PHOTOMETRIC_RGB, 8, 3, COMPRESSION_NONE), Page(PHOTOMETRIC_MINISBLACK, 8, 1, COMPRESSION_NONE)}, "wb"},
  };
  for (const auto& s : seeds)
    if (dusk::testing::WriteTiff(dir / s.name, s.pages, s.mode).empty()) return 1;
  return argc == 2 ? 0 : 1;
}
CPP
c++ -std=c++20 -I. "$tmp/seeds.cpp" -o "$tmp/seeds" $(pkg-config --cflags --libs libtiff-4)
mkdir -p "$out"
"$tmp/seeds" "$out"
