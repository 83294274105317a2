// The drawing of device-independent bitmaps into the bitmaps of the
// platform's graphics layer (platform/bitmap.h): this build's own renderer,
// or on Windows the system's, handed only buffers checked to be long enough.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dusk/image/dib_format.h"
#include "dusk/platform/bitmap.h"

namespace dusk::platform {

// Draws a device-independent bitmap into the bitmap selected into dc.
//
// info points at infoSize readable bytes: the information header (12-byte
// core header, or the 40-byte header and its 52-, 56-, 108- and 124-byte
// forms) followed by the bit masks and the color table. bits points at
// bitsSize readable bytes of pixel data, starting with scan line startScan
// (scan lines count upward from the bottom row of a bottom-up bitmap, and
// downward from the top row of a top-down one). Picture pixel (xSrc + i,
// ySrc + j), counted from the picture's top-left corner, lands on
// (xDest + i, yDest + j) for 0 <= i < width, 0 <= j < height, where it
// lies inside the picture, the bitmap and the scan lines given.
//
// Supported: 1, 2, 4, 8, 16, 24 and 32 bits per pixel; BI_RGB, BI_BITFIELDS
// and BI_ALPHABITFIELDS (16 and 32 bits), BI_RLE8 (8 bits) and BI_RLE4
// (4 bits, bottom-up only). Palette indices beyond the table draw black.
// Channels narrower than 8 bits widen by bit replication (a 5-bit 31 gives
// 255, 27 gives 222). Pixels an RLE stream skips or never reaches keep their
// color; a stream may end without its end-of-bitmap code.
//
// Nothing is read outside the two buffers. Returns the number of scan lines
// given (numScans, cut to the picture's height), or 0 when nothing can be
// drawn: a header or color table that does not fit infoSize, an unsupported
// format, uncompressed rows that do not fit bitsSize, no bitmap selected.
std::int32_t SetDiBitsToDevice(DeviceContext* dc, std::int32_t xDest, std::int32_t yDest,
                               std::int32_t width, std::int32_t height, std::int32_t xSrc,
                               std::int32_t ySrc, std::int32_t startScan, std::int32_t numScans,
                               const void* bits, std::size_t bitsSize, const void* info,
                               std::size_t infoSize, std::uint32_t usage);

// Whether SetDiBitsToDevice draws pictures of this format at all, known
// before one is drawn: IsDrawableDib, less on Windows the forms the system's
// renderer refuses (2 bits per pixel, BI_ALPHABITFIELDS).
bool RendererDraws(const DibFormat& format);

}  // namespace dusk::platform
