// Pictures whose alpha bytes say what they show: opaque after loading, or a
// chosen fill after creating.
#include <algorithm>

#include "dusk/surface/surface.h"

namespace dusk {

std::int32_t Surface::LoadOpaque(std::string_view fileName) {
  const std::int32_t result = Load(std::string(fileName));
  if (result != 0) return result;
  for (std::int32_t y = 0, height = Height(); y < height; ++y) {
    for (Pixel32& p : Row(y)) p |= 0xFF000000u;
  }
  impl_->AlphaFlag() = false;
  return 0;
}

std::int32_t Surface::CreateFilled(std::int32_t width, std::int32_t height, Pixel32 color) {
  if (const std::int32_t result = Create(width, height); result != 0) return result;
  for (std::int32_t y = 0; y < height; ++y) std::ranges::fill(Row(y), color);
  return 0;
}

}  // namespace dusk
