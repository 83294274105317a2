// What the kinds' decoders share (not installed for users). Each decoder
// returns null for anything it cannot decode completely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "dusk/image/codecs/picture.h"

namespace dusk::platform {

#ifdef _WIN32
// The system's picture loader, which the Windows build hands every kind
// with a decoder: the kind's declared size must pass the picture limit first.
std::unique_ptr<Picture> DecodeWithSystemLoader(const std::uint8_t* data, std::size_t size,
                                                codecs::DecodeCause& cause);
#else
// A picture of width x height pixels with its pixel memory allocated (not
// initialised); null when the size may not be loaded (cause kDamaged for a
// side below 1, else kTooLarge) or there is no memory (kNoMemory). cause is
// left as it was on success.
std::unique_ptr<Picture> NewPicture(std::int64_t width, std::int64_t height,
                                    codecs::DecodeCause& cause);
std::uint8_t* MutableRgba(Picture& picture);
#endif

}  // namespace dusk::platform
