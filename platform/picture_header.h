// The size a JPEG, PNG or GIF file declares, read from its header alone.
// Where the platform's own loader decodes a picture in one call (Windows),
// this is how the picture limit is applied before that loader allocates.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dusk::platform {

// The width and height a JPEG (its first frame header), PNG (its header
// chunk) or GIF (its logical screen) declares. False for other bytes, and
// for a header that ends before the size or has none.
bool PictureHeaderSize(const std::uint8_t* data, std::size_t size, std::int64_t* width,
                       std::int64_t* height);

}  // namespace dusk::platform
