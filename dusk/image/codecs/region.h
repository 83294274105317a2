// Decoding only the part of a picture that is shown: the rows and columns of
// a rectangle, read from the top and no further than its last row, so that a
// large picture is never held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "dusk/base/types.h"

namespace dusk::codecs {

// Why a region decoder gave what it gave.
enum class RegionResult {
  kDecoded,   // the shown pixels are in the output
  kDamaged,   // not of the kind, or damaged or cut short in its header or the rows shown
  kTooLarge,  // PictureSizeAllowed refuses the declared size; nothing was allocated
  kNoMemory,  // the region or the decoder's state could not be had
  kWhole,     // this picture gives no choice (as an interlaced one may): decode it whole
};

// A decoded region. The pixels are those of `shown`, the rectangle asked for
// cut to the picture, in 0x00RRGGBB words exactly as Surface::Load leaves
// them (the picture drawn over black, alpha byte 0), top row first, rows of
// shown.right - shown.left words with no gap. Damage past the last row shown
// is never read, so it gives the region like any other file.
struct RegionPixels {
  std::int32_t pictureWidth = 0;
  std::int32_t pictureHeight = 0;
  Rect shown;
  std::unique_ptr<Pixel32[]> pixels;  // null when shown is empty
};

// Decodes the part of the picture in data[0, size) that `wanted` covers into
// out. Writes out fully on kDecoded; leaves it empty otherwise.
using DecodeRegionFn = RegionResult(const std::uint8_t* data, std::size_t size, const Rect& wanted,
                                    RegionPixels& out);

// Where a whole picture goes: given its width and height, a buffer of that
// many rows of that many words with no gap, or null when there is none.
using PictureTarget = std::function<Pixel32*(std::int32_t width, std::int32_t height)>;

// The region decoder run over the whole picture into the buffer target
// gives, in RegionPixels' words. Unlike a region it reads the file to its
// end as the kind's whole decoder does, so that it refuses the files that
// one refuses: kDecoded means that decoder gives the same pixels. On any
// other result the buffer's content is undefined.
using DecodeWholeFn = RegionResult(const std::uint8_t* data, std::size_t size,
                                   const PictureTarget& target);

}  // namespace dusk::codecs
