// The gray tint's row steps, written once over a vector type V (Vec256,
// Vec128 or Vec64, dusk/platform/vec_*.h) and instantiated in each target's
// own file. The sum R + G + B is at most 765, and (sum x 21846) >> 16
// equals sum / 3 for every sum up to 98303, so the division is exact in
// signed 16-bit lanes; a multiplier up to 256 times a gray level up to 255
// fits 16 bits. Each step handles a prefix of the row, whole registers, and
// returns its length; the caller finishes the rest with the portable rule.
#pragma once

#include <cstdint>

#include "dusk/base/types.h"
#include "dusk/effects/gray_tint.h"

namespace dusk::gray_rules {

inline constexpr std::int16_t kThird = 21846;

// The gray level of each pixel in the low 16 bits of its 32-bit lane, 0 above.
template <class V>
V Levels(V pixels) {
  return MulHi16(SumColour(pixels), V::Splat16(kThird));
}

// The tinted pixels 0x00RRGGBB of levels held in both 16-bit halves of each
// lane. Blue and red come from one product (the level times blue in the low
// half, times red in the high half) shifted down by 8; green from another,
// whose byte above the low one is green x level >> 8 already in its place.
template <class V>
struct Tinter {
  V blueRed;
  V green;
  explicit Tinter(GrayTint t)
      : blueRed(V::Splat32(t.blue | t.red << 16)), green(V::Splat32(t.green)) {}
  V operator()(V pairs) const {
    return Srl16<8>(MulLo16(pairs, blueRed)) | (MulLo16(pairs, green) & V::Splat32(0xFF00u));
  }
};

// gray[i] = (R + G + B) / 3 of src[i]: four registers of pixels make one of
// levels, then single registers.
template <class V>
std::int32_t GrayRow(const Pixel32* src, std::int32_t count, std::uint8_t* gray) {
  constexpr std::int32_t n = V::kPixels;
  const auto at = [src](std::int32_t i) { return Levels(V::Load(src + i)); };
  std::int32_t i = 0;
  for (; i + 4 * n <= count; i += 4 * n) {
    V::StoreBytes(gray + i, Narrow32To8(at(i), at(i + n), at(i + 2 * n), at(i + 3 * n)));
  }
  for (; i + n <= count; i += n) {
    const V g = at(i);
    V::StoreQuarter(gray + i, Narrow32To8(g, g, g, g));
  }
  V::Finish();
  return i;
}

// Blue, green and red of GrayTint::OfGray(gray[i]), 3 bytes each.
template <class V>
std::int32_t TintGrayRow(const std::uint8_t* gray, std::int32_t count, GrayTint tint,
                         std::uint8_t* bgr) {
  constexpr std::int32_t n = V::kPixels;
  const Tinter<V> tinted(tint);
  std::int32_t i = 0;
  for (; i + n <= count; i += n) V::StoreBgr(bgr + 3 * i, tinted(V::LevelPairs(gray + i)));
  V::Finish();
  return i;
}

// GrayTint::Apply of each pixel, in place.
template <class V>
std::int32_t TintRow(Pixel32* row, std::int32_t count, GrayTint tint) {
  constexpr std::int32_t n = V::kPixels;
  const Tinter<V> tinted(tint);
  std::int32_t i = 0;
  for (; i + n <= count; i += n) {
    const V g = Levels(V::Load(row + i));
    V::Store(row + i, tinted(g | Sll32<16>(g)));
  }
  V::Finish();
  return i;
}

}  // namespace dusk::gray_rules
