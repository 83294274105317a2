// The size a file of a picture-loader kind (codecs/kinds.h: JPEG, PNG, GIF, WebP,
// AVIF, TIFF)
// declares, read from its header alone by the kind's own reader.
// Where the platform's own loader decodes a picture in one call (Windows),
// this is how the picture limit is applied before that loader allocates.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dusk::platform {

// The width and height a JPEG (its first frame header), PNG (its header
// chunk), GIF (its logical screen) or, where the build decodes them, WebP (its
// first chunk), AVIF (its primary item's or first track's) or TIFF (its first
// directory) declares. False for the other kinds and bytes, and for a
// header that ends before the size or has none.
bool PictureHeaderSize(const std::uint8_t* data, std::size_t size, std::int64_t* width,
                       std::int64_t* height);

// Whether a GIF's first frame has colours: a global colour table, or a local
// one on the first image descriptor, found by walking the extension blocks
// before it. False for other bytes and for a GIF that ends first. The
// Windows build hands no GIF without colours to the system's loader, which
// reads a palette that is not there.
bool GifFirstFrameHasColours(const std::uint8_t* data, std::size_t size);

}  // namespace dusk::platform
