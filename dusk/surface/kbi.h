// The library's own picture format, "kbi": 32-bit pixels with alpha.
//
// A 24-byte header of little-endian 32-bit fields, then the pixel data:
//   0 format tag (not examined)      4 width (signed)    8 height (signed)
//  12 compression flag (0: raw, anything else: LZSS)
//  16 pixel byte count (after decompression)           20 second size (not examined)
// The pixels are 0xAARRGGBB words, top row first, rows of width pixels.
//
// A loader is given the file's whole content and checks the header against
// it: a pixel byte count larger than width x height x 4, raw data shorter
// than the count, or a compressed stream that ends before producing the count
// are refused. A count smaller than width x height x 4 loads those bytes and
// leaves the remaining pixels black with alpha 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dusk/base/types.h"
#include "dusk/image/codecs/region.h"

namespace dusk {

inline constexpr std::uint32_t kKbiHeaderSize = 24;

struct KbiHeader {
  std::uint32_t formatTag = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t compression = 0;
  std::uint32_t pixelByteCount = 0;
  std::uint32_t secondSize = 0;
};

// Reads the header from at least kKbiHeaderSize bytes.
KbiHeader ReadKbiHeader(const std::uint8_t* bytes);

// Writes the header into kKbiHeaderSize bytes.
void WriteKbiHeader(const KbiHeader& header, std::uint8_t* bytes);

// The region decoder of a kbi file's size bytes (codecs/region.h): the header
// refused as a loader refuses it, then only the bytes of the rows shown read,
// raw or from an LZSS stream decoded no further than the last of them. The
// words are the file's, alpha kept, as a loaded kbi surface holds them;
// those past the pixel byte count are 0. Data that ends before the bytes of
// the rows shown is damaged; data that ends after them is not read.
codecs::RegionResult LoadKbiRegion(const std::uint8_t* bytes, std::size_t size, const Rect& wanted,
                                   codecs::RegionPixels& out);

}  // namespace dusk
