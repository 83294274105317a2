// The TIFF decoder over libtiff: the first page of a file in memory, read
// strip by strip or tile by tile and handed on row by row as straight-alpha
// words, so that the picture loader and the surface's straight load
// share one decoder and refuse the same files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dusk/image/codecs/region.h"

namespace dusk::codecs::tiff {

// Where the decoded rows go.
class RowSink {
 public:
  virtual ~RowSink() = default;
  // Called once, with the checked size, before any row; false when there
  // is no memory for the picture.
  virtual bool Start(std::int32_t width, std::int32_t height) = 0;
  // Row y, top row first, width straight-alpha 0xAARRGGBB words; opaque
  // when the picture has no alpha, every alpha byte then 255.
  virtual void Row(std::int32_t y, const Pixel32* argb, bool opaque) = 0;
};

// kDecoded once every row went to sink; kDamaged for a file that is not
// one the decoder reads whole, kTooLarge for a picture (or a tile) that
// PictureSizeAllowed refuses, before the sink is started, kNoMemory when
// the sink or the decoder found none. With wanted, only the rows it covers
// go to the sink, correct in the columns it covers, and only the strips or
// tiles under it are read.
RegionResult Decode(const std::uint8_t* data, std::size_t size, RowSink& sink,
                    const Rect* wanted = nullptr);

}  // namespace dusk::codecs::tiff
