// TIFF files written by libtiff's own writer for the tests, fuzz seeds and
// benchmarks: pages of given samples in any layout libtiff writes.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_folder.h"

namespace dusk::testing {

struct TiffPage {
  std::uint16_t photometric = PHOTOMETRIC_RGB;
  std::uint16_t bits = 8;
  std::uint16_t samples = 3;  // per pixel, extra ones included
  // The kind of the one extra sample (EXTRASAMPLE_*) when samples has one.
  std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
  std::uint16_t compression = COMPRESSION_NONE;
  bool separate = false;        // one plane per sample
  std::uint32_t tileSide = 0;   // tiles of this side; 0: strips
  std::uint32_t stripRows = 4;  // rows a strip
  std::int32_t width = 0, height = 0;
  std::vector<std::uint32_t> values;    // width x height x samples, pixel by pixel
  std::vector<std::uint16_t> colormap;  // red, then green, then blue, 2^bits each
};

// count values of `bits` bits each: 16-bit ones as native words (libtiff
// swaps them where the file's order differs), others packed from the most
// significant bit, as a row of a strip or tile holds them.
inline std::vector<std::uint8_t> PackSamples(const std::vector<std::uint32_t>& values, int bits) {
  std::vector<std::uint8_t> out;
  if (bits == 16) {
    out.resize(values.size() * 2);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const auto v = static_cast<std::uint16_t>(values[i]);
      std::memcpy(out.data() + 2 * i, &v, 2);
    }
    return out;
  }
  out.assign((values.size() * bits + 7) / 8, 0);
  for (std::size_t i = 0; i < values.size(); ++i)
    for (int b = 0; b < bits; ++b)
      if (values[i] >> (bits - 1 - b) & 1) {
        const std::size_t bit = i * bits + b;
        out[bit / 8] |= std::uint8_t(0x80 >> (bit % 8));
      }
  return out;
}

// The samples of the rectangle [x0, x0 + w) x [y, y + 1) of a page: all of
// them interleaved, or sample `sample` alone when the page is separate.
// Pixels past the page's right edge (of a tile) are 0.
inline std::vector<std::uint32_t> RowValues(const TiffPage& p, std::int32_t x0, std::int32_t w,
                                            std::int32_t y, int sample) {
  std::vector<std::uint32_t> row;
  for (std::int32_t x = x0; x < x0 + w; ++x)
    for (int s = 0; s < p.samples; ++s) {
      if (p.separate && s != sample) continue;
      const bool inside = x < p.width && y < p.height;
      row.push_back(inside ? p.values[(std::size_t(y) * p.width + x) * p.samples + s] : 0);
    }
  return row;
}

inline bool WriteTiles(TIFF* tif, const TiffPage& p) {
  const int planes = p.separate ? p.samples : 1;
  const std::int32_t side = static_cast<std::int32_t>(p.tileSide);
  for (int s = 0; s < planes; ++s)
    for (std::int32_t ty = 0; ty < p.height; ty += side)
      for (std::int32_t tx = 0; tx < p.width; tx += side) {
        std::vector<std::uint8_t> tile;
        for (std::int32_t y = ty; y < ty + side; ++y) {
          const auto row = PackSamples(RowValues(p, tx, side, y, s), p.bits);
          tile.insert(tile.end(), row.begin(), row.end());
        }
        if (TIFFWriteTile(tif, tile.data(), tx, ty, 0, static_cast<std::uint16_t>(s)) < 0) {
          return false;
        }
      }
  return true;
}

inline bool WriteStrips(TIFF* tif, const TiffPage& p) {
  const int planes = p.separate ? p.samples : 1;
  for (int s = 0; s < planes; ++s)
    for (std::int32_t y = 0; y < p.height; ++y) {
      auto row = PackSamples(RowValues(p, 0, p.width, y, s), p.bits);
      if (TIFFWriteScanline(tif, row.data(), y, static_cast<std::uint16_t>(s)) < 0) return false;
    }
  return true;
}

inline bool WritePage(TIFF* tif, const TiffPage& p) {
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, p.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, p.height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, p.bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, p.samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, p.photometric);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, p.compression);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, p.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
  const int colour = p.photometric == PHOTOMETRIC_RGB         ? 3
                     : p.photometric == PHOTOMETRIC_YCBCR     ? 3
                     : p.photometric == PHOTOMETRIC_SEPARATED ? 4
                                                              : 1;
  if (p.samples > colour) {
    const std::uint16_t extra = p.extra;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  if (!p.colormap.empty()) {
    const std::size_t n = p.colormap.size() / 3;
    TIFFSetField(tif, TIFFTAG_COLORMAP, p.colormap.data(), p.colormap.data() + n,
                 p.colormap.data() + 2 * n);
  }
  if (p.compression == COMPRESSION_JPEG)
    TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  if (p.tileSide != 0) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, p.tileSide);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, p.tileSide);
    return WriteTiles(tif, p) && TIFFWriteDirectory(tif);
  }
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, p.stripRows);
  return WriteStrips(tif, p) && TIFFWriteDirectory(tif);
}

struct TiffFileClose {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};

// The pages as one file at path, in libtiff's mode ("w"; "wb" big-endian,
// "w8" BigTIFF); its bytes, empty when libtiff refused.
inline Bytes WriteTiff(const std::filesystem::path& path, const std::vector<TiffPage>& pages,
                       const char* mode = "w") {
  {
    std::unique_ptr<TIFF, TiffFileClose> tif(TIFFOpen(path.string().c_str(), mode));
    if (!tif) return {};
    for (const TiffPage& p : pages)
      if (!WritePage(tif.get(), p)) return {};
  }
  return ReadWholeFile(path);
}

}  // namespace dusk::testing
