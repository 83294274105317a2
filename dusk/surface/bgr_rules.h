// The bitmap row packing written once over a vector type V (dusk/platform/
// vec_*.h), instantiated in each target's own file: blue, green and red of
// every pixel, alpha dropped, whole registers at a time. Returns the pixels
// packed; the caller packs the rest with the portable rule.
#pragma once

#include <cstdint>

namespace dusk::bgr_rules {

template <class V>
std::int32_t PackBgr(const std::uint32_t* in, std::int32_t count, std::uint8_t* out) {
  constexpr std::int32_t n = V::kPixels;
  std::int32_t i = 0;
  for (; i + n <= count; i += n) V::StoreBgr(out + 3 * i, V::Load(in + i));
  V::Finish();
  return i;
}

}  // namespace dusk::bgr_rules
