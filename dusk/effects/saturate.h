// Narrowing of 64-bit coordinates to the 32-bit ones of Point and Rect.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace dusk::effects {

// Saturated rather than wrapped, so that an out-of-range coordinate stays
// out of range (beyond what any blit draws) instead of landing on screen.
constexpr std::int32_t SaturateToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace dusk::effects
