// The check a plug-in's picture passes before it is drawn. A plug-in is
// outside code that hands the host a bitmap header and rows; the header's
// counts decide how much the renderer reads, so they are held against the
// blocks' measured sizes and against the size the plug-in reported first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dusk/platform/bitmap.h"

namespace dusk {

// True when info (infoSize bytes) holds a bitmap header that the renderer
// draws, with its masks and color table, for a picture of exactly width x
// height pixels (the header's height may be negative: top-down rows), and
// pixelSize bytes hold every uncompressed row it describes. Compressed rows
// cannot be counted in advance; the renderer reads them no further than
// pixelSize.
bool PluginBlocksFit(const unsigned char* info, std::size_t infoSize, std::size_t pixelSize,
                     std::int32_t width, std::int32_t height);

// Draws the picture upright at (0, 0) into the bitmap selected into dc when
// the blocks fit. The number of lines drawn; 0 when they do not fit or
// nothing could be drawn.
std::int32_t DrawPluginPicture(platform::DeviceContext* dc, std::int32_t width, std::int32_t height,
                               const unsigned char* info, std::size_t infoSize,
                               const unsigned char* pixels, std::size_t pixelSize);

}  // namespace dusk
