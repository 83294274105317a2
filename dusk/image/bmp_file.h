// A bitmap file as the BMP kind reads it in place, checked before any of its
// pixels is read: a header of a known form that the renderer draws, the pixel
// offset, the color table and the uncompressed rows inside the file, and a
// size PictureSizeAllowed takes. The decoder's BMP kind and the region
// decoder both take files through this one check, so they refuse alike.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dusk/base/types.h"
#include "dusk/image/codecs/region.h"
#include "dusk/image/dib_format.h"

namespace dusk {

struct BmpFile {
  const std::uint8_t* info = nullptr;  // the information header, its masks and color table
  std::size_t infoSize = 0;            // up to the pixels
  const std::uint8_t* bits = nullptr;  // the pixels
  std::size_t bitsSize = 0;            // from the pixels to the end of the file
  platform::DibFormat format;
};

enum class BmpCheck {
  kTaken,     // *file describes it; its width or height may be 0 (an empty picture)
  kRefused,   // not a bitmap file, or one whose header or layout is refused
  kTooLarge,  // PictureSizeAllowed refuses its size
};

BmpCheck CheckBmpFile(const std::uint8_t* bytes, std::size_t size, BmpFile* file);

// The bitmap kind's region decoder (codecs/region.h): the shown rows drawn by
// the same renderer that draws the whole picture, handed only those rows of
// an uncompressed file and only the part of an RLE stream that reaches them.
// An RLE stream that ends before the shown rows are complete, without its
// end-of-bitmap code, is damaged.
codecs::RegionResult DecodeBmpRegion(const std::uint8_t* bytes, std::size_t size,
                                     const Rect& wanted, codecs::RegionPixels& out);

}  // namespace dusk
