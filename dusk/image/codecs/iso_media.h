// What an ISO base media file (the container of AVIF) declares in its boxes,
// read without a decoder: every read is bounded by the bytes given, so a
// file cut short or lying in its box sizes declares nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dusk::codecs {

struct IsoSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The size of the picture an ISO media file holds: the image spatial extents
// ("ispe") of the primary item of its top-level "meta" box, or the width and
// height of the first track header ("tkhd") of its "moov" box. An image (major
// brand "avif") is its item's, any other file its track's, each where the
// other is missing, as the AVIF decoder chooses. False when neither is there
// whole.
bool IsoPictureSize(const std::uint8_t* data, std::size_t size, IsoSize& out);

// The major brand of the file-type box at the start ("ftyp" at bytes 4 to
// 7); false for bytes shorter than it.
bool IsoMajorBrandIs(const std::uint8_t* data, std::size_t size, const char brand[4]);

}  // namespace dusk::codecs
