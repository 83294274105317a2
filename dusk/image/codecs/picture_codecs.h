// The three decoders behind Picture::Decode (not installed for users). Each
// returns null for anything it cannot decode completely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "dusk/image/codecs/picture.h"

namespace dusk::platform {

std::unique_ptr<Picture> DecodeJpeg(const std::uint8_t* data, std::size_t size);
std::unique_ptr<Picture> DecodePng(const std::uint8_t* data, std::size_t size);
std::unique_ptr<Picture> DecodeGif(const std::uint8_t* data, std::size_t size);

// A picture of width x height pixels with its pixel memory allocated (not
// initialised); null when the size may not be loaded or there is no memory.
std::unique_ptr<Picture> NewPicture(std::int64_t width, std::int64_t height);
std::uint8_t* MutableRgba(Picture& picture);

}  // namespace dusk::platform
