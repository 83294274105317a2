// Pixel stores shared by the writers of the platform's bitmaps (not
// installed for users: the bitmaps here, the image layer's renderer and its
// picture loader only).
#pragma once

#include <cstdint>

namespace dusk::platform {

// Writes 0x00RRGGBB as the bytes blue, green, red (and 0 for 32 bits).
inline void StorePixel(std::uint8_t* p, std::int32_t bitCount, std::uint32_t rgb) {
  p[0] = static_cast<std::uint8_t>(rgb);
  p[1] = static_cast<std::uint8_t>(rgb >> 8);
  p[2] = static_cast<std::uint8_t>(rgb >> 16);
  if (bitCount == 32) p[3] = 0;
}

inline std::uint32_t LoadPixel(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16);
}

}  // namespace dusk::platform
