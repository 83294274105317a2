// The check a plug-in's picture passes before it is drawn. A plug-in is
// outside code that hands the host a bitmap header and rows; the header's
// counts decide how much the renderer reads, so they are held against the
// blocks' measured sizes and against the size the plug-in reported first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dusk {

// True when info (infoSize bytes) starts with a bitmap header of 12, 40, 108
// or 124 bytes that the renderer draws, for a picture of exactly width x
// height pixels (the header's height may be negative: top-down rows),
// followed by its whole color table (or the three masks of bit fields after a
// 40-byte header), and when pixelSize bytes hold every row the header
// describes. Compressed rows cannot be counted in advance; the renderer is
// bounded by pixelSize for them.
bool PluginBlocksFit(const unsigned char* info, std::size_t infoSize, std::size_t pixelSize,
                     std::int32_t width, std::int32_t height);

}  // namespace dusk
