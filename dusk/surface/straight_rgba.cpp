/*
 * Repacks 32-bit pixel words into one gapless byte buffer that the PNG and WebP writers hand to
 * their encoders, reading each row through its own pointer.
 */
#include "dusk/surface/straight_rgba.h"

#include <cstddef>

#include "dusk/base/alloc.h"

namespace dusk {

std::unique_ptr<std::uint8_t[]> StraightRgba(const Pixel32* const* rows, std::int32_t width,
                                             std::int32_t height) {
  auto rgba = platform::TryAllocArray<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4);
  if (!rgba) return nullptr;
  std::uint8_t* out = rgba.get();
  for (std::int32_t y = 0; y < height; ++y) {
    const Pixel32* row = rows[y];
    for (std::int32_t x = 0; x < width; ++x, out += 4) {
      // Shifts pick the channels by value, not by memory order: 0x80112233 becomes 11 22 33 80.
      out[0] = static_cast<std::uint8_t>(row[x] >> 16);
      out[1] = static_cast<std::uint8_t>(row[x] >> 8);
      out[2] = static_cast<std::uint8_t>(row[x]);
      out[3] = static_cast<std::uint8_t>(row[x] >> 24);
    }
  }
  return rgba;
}

}  // namespace dusk
